# cmake -DIN=FILE -DOUT=FILE -P windows-crlf.cmake
# Copies a text file with CR LF line ends, as Notepad wants them; lines that
# end in CR LF already keep it.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
