# Write the site's service worker (cmake -P): SITE is the site's folder,
# INPUT the worker's template, OUTPUT the worker. The cache's version is
# drawn from the contents of every other file of the site, so that any
# change to them makes a new cache.
file(GLOB names RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM names sw.js)
list(SORT names)
set(digests "")
set(listed "./")
foreach(name IN LISTS names)
  file(SHA256 "${SITE}/${name}" digest)
  string(APPEND digests "${name} ${digest}\n")
  string(APPEND listed " ${name}")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 TORVAK_SITE_VERSION)
set(TORVAK_SITE_FILES "${listed}")
configure_file("${INPUT}" "${OUTPUT}" @ONLY)
