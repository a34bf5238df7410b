// The browsers the page is tested in, behind one small interface: Chromium driven by
// Playwright, WebKit (the engine of every iPad browser) driven by WebKitGTK's WebDriver, and
// Firefox ESR driven over WebDriver BiDi by Puppeteer. All are Debian's own builds; nothing is
// downloaded.
import { spawn } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import { setTimeout as sleep } from 'node:timers/promises';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';
import { Builder, By, Key } from 'selenium-webdriver';

// What the page shows, read the same way in every engine.
function readState() {
    const $ = (id) => document.getElementById(id);
    const shown = (id) => !$(id).hidden;
    return {
        number: $('Label2').textContent,
        problem: $('Label3').textContent,
        mark: $('Label4').textContent,
        markName: $('Label4').getAttribute('aria-label'),
        box: $('Text1').value,
        focus: document.activeElement ? document.activeElement.id : '',
        visible: ['Command1', 'Command2', 'Text1', 'Label2', 'Label3', 'Label4', 'Label5']
            .filter(shown),
        announcement: $('Announcer').textContent.replace(/\u00a0$/, ''),
        ready: document.documentElement.dataset.ready === 'true',
    };
}

async function until(check, what, timeoutMs = 5000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
        if (await check()) return;
        if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
        await sleep(20);
    }
}

// What Playwright's and Puppeteer's pages share: the same calls drive Chromium and Firefox.
function pageEngine(name, page, baseUrl, own) {
    const engine = {
        name,
        page,
        async open(path = '') {
            await page.goto(baseUrl + path);
            await until(async () => (await engine.state()).ready, 'the module');
        },
        state: () => page.evaluate(readState),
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
        // The pupil looks at another tab (opened by openOther) and comes back.
        async switchAwayAndBackWith(openOther) {
            const other = await openOther();
            await other.bringToFront();
            await until(() => page.evaluate(() => !document.hasFocus()), 'the switch away');
            await page.bringToFront();
            await until(() => page.evaluate(() => document.hasFocus()), 'the switch back');
            await other.close();
        },
        async rect(id) {
            return page.evaluate((i) => {
                const r = document.getElementById(i).getBoundingClientRect();
                return { width: r.width, height: r.height };
            }, id);
        },
        async screenshot(path) { await page.screenshot({ path }); },
        ...own,
    };
    return engine;
}

const chromiumFlags = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];

export async function openChromium(baseUrl, { viewport = { width: 1024, height: 768 } } = {}) {
    const browser = await chromium.launch({
        executablePath: '/usr/bin/chromium', headless: true, args: chromiumFlags,
    });
    const context = await browser.newContext({ viewport, hasTouch: true, locale: 'ja-JP' });
    const page = await context.newPage();
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    const keyName = { Space: ' ' };
    return pageEngine('chromium', page, baseUrl, {
        browser, context, requests,
        async press(key) { await page.keyboard.press(keyName[key] ?? key); },
        // Text as an input method commits it, without key presses.
        async insert(text) { await page.keyboard.insertText(text); },
        async tap(id) { await page.tap(`#${id}`); },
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
            await this.switchAwayAndBackWith(() => context.newPage());
        },
        async close() { await browser.close(); },
    });
}

const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// WebKitGTK under the X server named by DISPLAY (Xvfb in the tests).
export async function openWebKit(baseUrl) {
    const port = 4444 + Math.floor(Math.random() * 1000);
    const server = spawn('WebKitWebDriver', [`--port=${port}`], { stdio: 'ignore' });
    let driver;
    for (let attempt = 0; !driver; ++attempt) {
        try {
            driver = await new Builder()
                .usingServer(`http://127.0.0.1:${port}`)
                .withCapabilities({
                    browserName: 'MiniBrowser',
                    'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
                })
                .build();
        } catch (error) {
            if (attempt > 50) throw error; // the driver's start-up only
            await sleep(100);
        }
    }
    await driver.manage().window().setRect({ width: 1024, height: 768 });
    const keyFor = { Enter: Key.ENTER, Tab: Key.TAB, Space: ' ', Backspace: Key.BACK_SPACE };
    const engine = {
        name: 'webkit',
        driver,
        async open(path = '') {
            await driver.get(baseUrl + path);
            await until(async () => (await engine.state()).ready, 'the module');
        },
        state: () => driver.executeScript(`return (${readState})()`),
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
            await until(async () => !(await driverSees(driver, drill)), 'the switch away');
            await driver.close();
            await driver.switchTo().window(drill);
            await until(() => driver.executeScript('return document.hasFocus()'), 'the switch back');
        },
        async rect(id) {
            return driver.executeScript(`const r = document.getElementById('${id}')
                .getBoundingClientRect(); return { width: r.width, height: r.height };`);
        },
        async screenshot(path) { await writeFile(path, Buffer.from(await driver.takeScreenshot(), 'base64')); },
        async close() {
            await driver.quit().catch(() => {});
            server.kill();
        },
    };
    return engine;
}

export async function openFirefox(baseUrl) {
    const browser = await puppeteer.launch({
        browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
        protocol: 'webDriverBiDi',
    });
    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    return pageEngine('firefox', page, baseUrl, {
        browser,
        async press(key) {
            if (key === 'Shift+Tab') {
                await page.keyboard.down('Shift');
                await page.keyboard.press('Tab');
                await page.keyboard.up('Shift');
            } else {
                await page.keyboard.press(key === 'Space' ? ' ' : key);
            }
        },
        async insert(text) {
            for (const c of text) await page.keyboard.sendCharacter(c);
        },
        async switchAwayAndBack() { await this.switchAwayAndBackWith(() => browser.newPage()); },
        async close() { await browser.close(); },
    });
}

// Whether the drill's window (by handle) still has the focus, asked from the window in front.
async function driverSees(driver, handle) {
    const front = await driver.getWindowHandle();
    await driver.switchTo().window(handle);
    const focused = await driver.executeScript('return document.hasFocus()');
    await driver.switchTo().window(front);
    return focused;
}

export { until };
