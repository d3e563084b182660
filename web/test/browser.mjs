// What the browser checks and the measurements share: the weight of the
// site's files, the site served on a free port of 127.0.0.1, headless
// Chromium from the system, and a page of the game with a record of
// everything the game put on its terminal.
import { spawn, execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { gzipSync } from "node:zlib";
import puppeteer from "puppeteer-core";

// Every file of the site with its size in bytes, raw and gzip-compressed,
// and the totals.
export function siteWeight(site) {
  const files = readdirSync(site).sort().map((name) => {
    const bytes = readFileSync(path.join(site, name));
    return { name, raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
  });
  const total = files.reduce((t, f) => ({ raw: t.raw + f.raw, gzip: t.gzip + f.gzip }), { raw: 0, gzip: 0 });
  return { files, total };
}

// The system's Chromium: CHROMIUM_PATH when set, else the first of the
// usual names on PATH. Never a downloaded browser.
export function findChromium() {
  const named = process.env.CHROMIUM_PATH;
  if (named) {
    if (!existsSync(named)) throw new Error(`CHROMIUM_PATH ${named} does not exist`);
    return named;
  }
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("which", [name], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error("no Chromium found on PATH (install Debian's chromium, or set CHROMIUM_PATH)");
}

// Serve dir with python3's http.server on a port the system picks; resolves
// to { url, stop }.
export function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir], {
      stdio: ["ignore", "pipe", "pipe"],
    });
    let said = "";
    const timer = setTimeout(() => {
      server.kill();
      reject(new Error(`http.server did not start: ${said}`));
    }, 10000);
    server.stdout.on("data", (chunk) => {
      said += chunk;
      const m = /port (\d+)/.exec(said);
      if (m) {
        clearTimeout(timer);
        resolve({
          url: `http://127.0.0.1:${m[1]}/`,
          stop: () => server.kill(),
        });
      }
    });
    server.stderr.on("data", () => {}); // the request log
    server.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`http.server ended (${code}): ${said}`));
    });
  });
}

// Headless Chromium with a fresh profile, nothing reaching out to the
// network; or with the profile in folder profile, which stays when the
// browser closes, as a player's browser started again finds it.
export async function launch({ profile: kept = null } = {}) {
  const profile = kept ?? mkdtempSync(path.join(tmpdir(), "torvak-chromium-"));
  const args = [
    "--headless",
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    args,
  });
  return {
    browser,
    async close() {
      await browser.close();
      if (!kept) rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Installed in the page before its own scripts run: every piece of text the
// game put on the terminal, with the page's clock (milliseconds since
// navigation) when it went out, and the page's ending messages.
function recordGame() {
  window.__out = [];
  window.__ended = [];
  window.addEventListener("torvak-output", (e) => {
    window.__out.push({ t: performance.now(), text: e.detail });
  });
  window.addEventListener("torvak-ended", (e) => window.__ended.push(e.detail));
}

export class GamePage {
  constructor(page) {
    this.page = page;
    this.mark = 0; // output before this index has been looked at
    this.notes = [];
  }

  // A page of the game at url in a window of viewport, with init run in
  // it, as the recording is, before the page's own scripts.
  static async open(browser, url, viewport = { width: 900, height: 700 }, init = null) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.evaluateOnNewDocument(recordGame);
    if (init) await page.evaluateOnNewDocument(init);
    const game = new GamePage(page);
    game.errors = [];
    page.on("pageerror", (e) => game.errors.push(String(e)));
    await page.goto(url, { waitUntil: "load" });
    return game;
  }

  // Everything the game wrote, with CR LF as LF.
  async output(from = 0) {
    return this.page.evaluate((from) => window.__out.slice(from), from);
  }

  // Wait until the text since the mark contains wanted; the mark moves past
  // the piece that completed it. Resolves to the pieces since the old mark.
  // The page is asked every `polling` milliseconds.
  async waitFor(wanted, { timeout = 15000, polling = 20 } = {}) {
    const handle = await this.page
      .waitForFunction(
        (from, wanted) => {
          let text = "";
          for (let i = from; i < window.__out.length; i++) {
            text += window.__out[i].text.replace(/\r\n/g, "\n");
            if (text.includes(wanted)) return i + 1;
          }
          return false;
        },
        { timeout, polling },
        this.mark,
        wanted,
      )
      .catch(async (error) => {
        const seen = (await this.output(this.mark)).map((p) => p.text).join("");
        throw new Error(`${error.message}: waiting for ${JSON.stringify(wanted)}, saw ${JSON.stringify(seen.slice(-400))}`);
      });
    const end = await handle.jsonValue();
    const from = this.mark;
    const pieces = await this.output(from);
    this.mark = end;
    return pieces.slice(0, end - from);
  }

  // The terminal's rows as the document holds them (the DOM renderer),
  // each without the blanks at its end.
  async rows() {
    return this.page.evaluate(() => {
      const rows = document.querySelectorAll("#terminal .xterm-rows > div");
      return Array.from(rows, (row) => row.textContent.replace(/\u00a0/g, " ").trimEnd());
    });
  }

  async screen() {
    return (await this.rows()).join("\n");
  }

  // Wait until the terminal's rows show a line that is exactly line.
  async waitForScreenLine(line, timeout = 1000) {
    try {
      await this.page.waitForFunction(
        (line) => {
          const rows = document.querySelectorAll("#terminal .xterm-rows > div");
          return Array.from(rows).some((row) => row.textContent.replace(/\u00a0/g, " ").trimEnd() === line);
        },
        { timeout, polling: 20 },
        line,
      );
    } catch {
      throw new Error(`the screen shows no line ${JSON.stringify(line)}:\n${await this.screen()}`);
    }
  }

  // A figure to show beside the check's result.
  note(text) {
    this.notes.push(text);
  }

  async type(text) {
    await this.page.keyboard.type(text);
  }

  async press(key) {
    await this.page.keyboard.press(key);
  }

  async ended() {
    return this.page.evaluate(() => window.__ended.slice());
  }
}
