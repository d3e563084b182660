// ESLint for the page's scripts (make web-test runs it, and it must pass):
// the page's modules and the service worker's template, which run in the
// browser, and the tests, which run in Node.js and hand functions to the
// page. torvak.js is the compiled game's, xterm.js and addon-fit.js are
// xterm.js's own; they are not here.
import js from "@eslint/js";
import globals from "globals";

const rules = {
  eqeqeq: "error",
  "no-var": "error",
  "prefer-const": "error",
  "no-unused-vars": ["error", { args: "after-used", caughtErrors: "none" }],
};

export default [
  { ignores: ["node_modules/"] },
  js.configs.recommended,
  {
    files: ["*.js"],
    languageOptions: { sourceType: "module", globals: globals.browser },
    rules,
  },
  // The width table, a plain script that tools/char_widths.py writes: the
  // page's screen.js reads its one name.
  {
    files: ["char_widths.js"],
    languageOptions: { sourceType: "script" },
    rules: { "no-unused-vars": "off" },
  },
  {
    files: ["sw.js.in"],
    languageOptions: { sourceType: "script", globals: globals.serviceworker },
    rules,
  },
  {
    files: ["eslint.config.mjs", "test/**/*.mjs"],
    languageOptions: { sourceType: "module", globals: { ...globals.node, ...globals.browser } },
    rules,
  },
];
