// The columns of a character as the game counts them (console/char_width.h),
// from the game's own table (char_widths.js: ranges [first, last, columns]
// of the characters that do not take one column, in order). Controls take
// none.
export function columnsIn(table) {
  return function columnsOf(code) {
    if (code < 0x20 || (code >= 0x7f && code < 0xa0)) return 0;
    let low = 0, high = table.length - 1;
    while (low <= high) {
      const mid = (low + high) >> 1;
      if (code < table[mid][0]) high = mid - 1;
      else if (code > table[mid][1]) low = mid + 1;
      else return table[mid][2];
    }
    return 1;
  };
}
