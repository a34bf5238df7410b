// The browsers the page is tested in, behind one small interface: Chromium driven by
// Playwright, WebKit (the engine of every iPad browser) driven by WebKitGTK's WebDriver, and
// Firefox ESR driven over WebDriver BiDi by Puppeteer. All are Debian's own builds; nothing is
// downloaded.
import { existsSync, readdirSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';
import { Builder, By, Key } from 'selenium-webdriver';
import { DriverService } from 'selenium-webdriver/remote/index.js';
import { readState } from './page-state.mjs';

/** @typedef {import('./page-state.mjs').PageState} PageState */

/**
 * One browser with the drill's page open, as the tests drive it. What an engine cannot play is
 * null, and the scenarios that need it are skipped there.
 * @typedef {object} Engine
 * @property {string} name
 * @property {(path?: string) => Promise<void>} open  loads the page and waits for the drill
 * @property {() => Promise<PageState>} state
 * @property {<T, A>(fn: (arg: A) => T, arg?: A) => Promise<Awaited<T>>} run  fn in the page
 * @property {(key: string) => Promise<void>} press  a key name: Enter, Tab, Shift+Tab, Space …
 * @property {(text: string) => Promise<void>} type  key by key
 * @property {(text: string) => Promise<void>} insert  as an input method commits it
 * @property {(id: string) => Promise<void>} click
 * @property {((id: string) => Promise<void>) | null} tap
 * @property {(() => Promise<void>) | null} holdEnter
 * @property {((text: string) => Promise<void>) | null} composeAndConfirm
 * @property {(() => Promise<void>) | null} switchAwayAndBack
 * @property {(id: string) => Promise<{width: number, height: number}>} rect
 * @property {(path: string) => Promise<void>} screenshot
 * @property {() => Promise<void>} close
 */

const waitMs = 5000;

// Chromium as root on a machine with no network beyond loopback: no sandbox, and none of the
// background connections it would try.
export const chromiumFlags = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];

/** @param {string[]} [extraFlags] */
export function launchChromium(extraFlags = []) {
    return chromium.launch({
        executablePath: '/usr/bin/chromium', headless: true, args: [...chromiumFlags, ...extraFlags],
    });
}

/**
 * What Playwright's and Puppeteer's pages share: the same calls drive Chromium and Firefox.
 * @param {any} page  a Playwright or a Puppeteer page
 * @param {string} baseUrl
 * @returns {Omit<Engine, 'name' | 'press' | 'insert' | 'switchAwayAndBack' | 'close'>}
 */
function pageEngine(page, baseUrl) {
    /** @param {() => boolean} check */
    const waitInPage = (check) => page.waitForFunction(check, { timeout: waitMs });
    return {
        async open(path = '') {
            await page.goto(baseUrl + path);
            await waitInPage(() => document.documentElement.dataset.ready === 'true');
        },
        state: () => page.evaluate(readState),
        run: (fn, arg) => page.evaluate(fn, arg),
        async type(text) { await page.keyboard.type(text); },
        async click(id) { await page.click(`#${id}`); },
        tap: null,
        async holdEnter() {
            await page.keyboard.down('Enter');
            await page.keyboard.down('Enter'); // the key repeats while held
            await page.keyboard.down('Enter');
            await page.keyboard.up('Enter');
        },
        composeAndConfirm: null,
        async rect(id) {
            return page.evaluate((/** @type {string} */ i) => {
                const r = /** @type {HTMLElement} */ (document.getElementById(i))
                    .getBoundingClientRect();
                return { width: r.width, height: r.height };
            }, id);
        },
        async screenshot(path) { await page.screenshot({ path }); },
    };
}

/**
 * The pupil looks at another tab (opened by openOther) and comes back.
 * @param {any} page  a Playwright or a Puppeteer page
 * @param {() => Promise<any>} openOther
 */
async function switchAwayAndBack(page, openOther) {
    const other = await openOther();
    await other.bringToFront();
    await page.waitForFunction(() => !document.hasFocus(), { timeout: waitMs });
    await page.bringToFront();
    await page.waitForFunction(() => document.hasFocus(), { timeout: waitMs });
    await other.close();
}

/**
 * @typedef {Engine & {
 *   browser: import('playwright-core').Browser,
 *   context: import('playwright-core').BrowserContext,
 *   page: import('playwright-core').Page,
 *   requests: string[],
 * }} ChromiumEngine
 */

/**
 * Chromium as on a laptop with a mouse; or, with touch, as on a tablet with no mouse or
 * trackpad (a coarse pointer and no fine one), where the page shows its own keys.
 * @param {string} baseUrl
 * @param {{viewport?: {width: number, height: number}, touch?: boolean}} [options]
 * @returns {Promise<ChromiumEngine>}
 */
export async function openChromium(baseUrl, { viewport = { width: 1024, height: 768 }, touch = false } = {}) {
    const browser = await launchChromium();
    const context = await browser.newContext({ viewport, hasTouch: touch, locale: 'ja-JP' });
    const page = await context.newPage();
    /** @type {string[]} */
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    /** @type {Record<string, string>} */
    const keyName = { Space: ' ' };
    return {
        ...pageEngine(page, baseUrl),
        name: 'chromium',
        browser, context, page, requests,
        async press(key) { await page.keyboard.press(keyName[key] ?? key); },
        // Text as an input method commits it, without key presses.
        async insert(text) { await page.keyboard.insertText(text); },
        tap: touch ? async (id) => { await page.tap(`#${id}`); } : null,
        // An input method composes "ー１２" and the pupil confirms it with Enter.
        async composeAndConfirm(text) {
            const cdp = await context.newCDPSession(page);
            await cdp.send('Input.imeSetComposition', {
                text, selectionStart: text.length, selectionEnd: text.length,
            });
            await cdp.send('Input.dispatchKeyEvent', {
                type: 'rawKeyDown', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 229,
            });
            await cdp.send('Input.insertText', { text });
            await cdp.send('Input.dispatchKeyEvent', {
                type: 'keyUp', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 229,
            });
        },
        // Playwright lets every headless page act focused; with that off, the page loses and
        // regains the focus as in a browser.
        async switchAwayAndBack() {
            const cdp = await context.newCDPSession(page);
            await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: false });
            await switchAwayAndBack(page, () => context.newPage());
        },
        async close() { await browser.close(); },
    };
}

// WebKitGTK's own small browser, wherever this machine's architecture keeps it.
export function miniBrowser() {
    const found = readdirSync('/usr/lib')
        .map((dir) => `/usr/lib/${dir}/webkit2gtk-4.1/MiniBrowser`)
        .find((path) => existsSync(path));
    if (!found) throw new Error('WebKitGTK\'s MiniBrowser is not installed (webkit2gtk-driver)');
    return found;
}

/**
 * WebKitGTK under the X server named by DISPLAY (Xvfb in the tests).
 * @param {string} baseUrl
 * @returns {Promise<Engine & {driver: import('selenium-webdriver').WebDriver}>}
 */
export async function openWebKit(baseUrl) {
    // On a free port, waiting until the driver answers.
    const service = new DriverService.Builder('WebKitWebDriver').setHostname('127.0.0.1').build();
    const driver = await new Builder()
        .usingServer(await service.start(waitMs))
        .withCapabilities({
            browserName: 'MiniBrowser',
            'webkitgtk:browserOptions': { binary: miniBrowser(), args: ['--automation'] },
        })
        .build();
    await driver.manage().window().setRect({ width: 1024, height: 768 });
    /** @param {() => boolean} check */
    const waitInPage = (check) => driver.wait(() => driver.executeScript(check), waitMs);
    /** @type {Record<string, string>} */
    const keyFor = { Enter: Key.ENTER, Tab: Key.TAB, Space: ' ', Backspace: Key.BACK_SPACE };
    return {
        name: 'webkit',
        driver,
        async open(path = '') {
            await driver.get(baseUrl + path);
            await waitInPage(() => document.documentElement.dataset.ready === 'true');
        },
        state: () => driver.executeScript(readState),
        run: async (fn, arg) => /** @type {any} */ (await driver.executeScript(fn, arg)),
        async press(key) {
            if (key === 'Shift+Tab') {
                await driver.actions().keyDown(Key.SHIFT).sendKeys(Key.TAB).keyUp(Key.SHIFT)
                    .perform();
            } else {
                await driver.actions().sendKeys(keyFor[key] ?? key).perform();
            }
        },
        async type(text) { await driver.actions().sendKeys(text).perform(); },
        async insert(text) { await driver.actions().sendKeys(text).perform(); },
        async click(id) { await driver.actions().click(await driver.findElement(By.id(id))).perform(); },
        tap: null,
        // WebKitWebDriver sends a key held down again as a fresh press, not as a repeat.
        holdEnter: null,
        composeAndConfirm: null,
        async switchAwayAndBack() {
            const drill = await driver.getWindowHandle();
            await driver.switchTo().newWindow('window');
            await driver.wait(async () => !(await driverSees(driver, drill)), waitMs);
            await driver.close();
            await driver.switchTo().window(drill);
            await waitInPage(() => document.hasFocus());
        },
        async rect(id) {
            return driver.executeScript((/** @type {string} */ i) => {
                const r = /** @type {HTMLElement} */ (document.getElementById(i))
                    .getBoundingClientRect();
                return { width: r.width, height: r.height };
            }, id);
        },
        async screenshot(path) { await writeFile(path, Buffer.from(await driver.takeScreenshot(), 'base64')); },
        async close() {
            await driver.quit().catch(() => {});
            await service.kill();
        },
    };
}

/**
 * @param {string} baseUrl
 * @param {{prefs?: Record<string, unknown>}} [options]  Firefox's preferences, as a pupil sets them
 * @returns {Promise<Engine & {page: import('puppeteer-core').Page}>}
 */
export async function openFirefox(baseUrl, { prefs = {} } = {}) {
    const browser = await puppeteer.launch({
        browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
        protocol: 'webDriverBiDi', extraPrefsFirefox: prefs,
    });
    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    return {
        ...pageEngine(page, baseUrl),
        name: 'firefox',
        page,
        async press(key) {
            if (key === 'Shift+Tab') {
                await page.keyboard.down('Shift');
                await page.keyboard.press('Tab');
                await page.keyboard.up('Shift');
            } else {
                await page.keyboard.press(/** @type {any} */ (key === 'Space' ? ' ' : key));
            }
        },
        async insert(text) {
            for (const c of text) await page.keyboard.sendCharacter(c);
        },
        async switchAwayAndBack() { await switchAwayAndBack(page, () => browser.newPage()); },
        async close() { await browser.close(); },
    };
}

/**
 * Whether the drill's window (by handle) still has the focus, asked from the window in front.
 * @param {import('selenium-webdriver').WebDriver} driver
 * @param {string} handle
 */
async function driverSees(driver, handle) {
    const front = await driver.getWindowHandle();
    await driver.switchTo().window(handle);
    const focused = await driver.executeScript(() => document.hasFocus());
    await driver.switchTo().window(front);
    return focused;
}
