// A new version of the page put on a school's server, in every engine a pupil has: Chromium,
// Firefox ESR and WebKit (the engine of every iPad browser); through a plain web server
// (Python's: Last-Modified, no Cache-Control) and through nginx with the shipped
// configuration; the files weeks old, as a copy or an unpacked archive keeps them. Two real
// builds: A (this checkout's, SEIFU_WWW) and B (SEIFU_WWW_B, made by build_version_b.sh),
// which differ in the page, its style sheet, its page script and its C++. At every load each
// part that runs says which version it is; the first load after B is online is A's whole, and
// from the second load on every part is B's: never a mix. A version half put online leaves the
// pupil a working page.
//   SEIFU_WWW=… SEIFU_WWW_B=… node --test   (WebKit needs an X server: run under xvfb-run)
import assert from 'node:assert/strict';
import { chmodSync, cpSync, mkdtempSync, readdirSync, rmSync, utimesSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchChromium, openWebKit } from './engines.mjs';
import { productOf } from './page-state.mjs';
import { startNginx, startPython } from './web-servers.mjs';
import puppeteer from 'puppeteer-core';

const www = process.env.SEIFU_WWW ?? new URL('../../../build-web/www', import.meta.url).pathname;
const wwwB = process.env.SEIFU_WWW_B ?? new URL('../../../build-web/version-b/www', import.meta.url).pathname;

/** Which version each part of the running page belongs to. Runs in the page. */
function partsInPage() {
    const html = document.documentElement;
    return {
        page: html.dataset.edition ?? 'A',
        style: getComputedStyle(html).getPropertyValue('--edition').replace(/["\s]/g, '') || 'A',
        script: html.dataset.scriptEdition ?? 'A',
        cxx: html.dataset.version ?? '',
        ready: html.dataset.ready === 'true',
        notice: !(/** @type {HTMLElement} */ (document.getElementById('updateNotice')).hidden),
    };
}
/** @typedef {ReturnType<typeof partsInPage>} Parts */

/**
 * A browser tab, whichever driver drives it.
 * @typedef {object} Tab
 * @property {(url: string) => Promise<void>} go  as the pupil types the address
 * @property {() => Promise<void>} reload
 * @property {<T, A>(fn: (arg: A) => T, arg?: A) => Promise<Awaited<T>>} run
 * @property {() => Promise<Tab>} newTab
 */

/**
 * @typedef {object} Browser
 * @property {string} name
 * @property {() => Promise<Tab>} open
 * @property {() => Promise<void>} close
 */

/**
 * A tab driven by Playwright or by Puppeteer, whose pages share these calls.
 * @param {any} page
 * @param {() => Promise<any>} newPage
 * @returns {Tab}
 */
function pageTab(page, newPage) {
    return {
        async go(url) { await page.goto(url); },
        async reload() { await page.reload(); },
        run: (fn, arg) => page.evaluate(fn, arg),
        async newTab() { return pageTab(await newPage(), newPage); },
    };
}

/** @returns {Promise<Browser>} */
async function chromiumBrowser() {
    const browser = await launchChromium();
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    const newPage = () => context.newPage();
    return { name: 'Chromium', open: async () => pageTab(await newPage(), newPage), close: () => browser.close() };
}

/** @returns {Promise<Browser>} */
async function firefoxBrowser() {
    const browser = await puppeteer.launch({
        browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
        protocol: 'webDriverBiDi',
    });
    const newPage = () => browser.newPage();
    return { name: 'Firefox', open: async () => pageTab(await newPage(), newPage), close: () => browser.close() };
}

/** @returns {Promise<Browser>} */
async function webKitBrowser() {
    const e = await openWebKit('');
    const { driver } = e;
    /** @param {string} handle @returns {Tab} */
    const tab = (handle) => ({
        async go(url) { await driver.switchTo().window(handle); await driver.get(url); },
        async reload() { await driver.switchTo().window(handle); await driver.navigate().refresh(); },
        async run(fn, arg) {
            await driver.switchTo().window(handle);
            return /** @type {any} */ (await driver.executeScript(fn, arg));
        },
        async newTab() {
            await driver.switchTo().newWindow('tab');
            return tab(await driver.getWindowHandle());
        },
    });
    return { name: 'WebKit', open: async () => tab(await driver.getWindowHandle()), close: () => e.close() };
}

/**
 * Waits for the drill to be ready after a load, and says what runs.
 * @param {Tab} tab
 * @returns {Promise<Parts>}
 */
async function loaded(tab) {
    for (let i = 0; i < 200; ++i) {
        const parts = await tab.run(partsInPage);
        if (parts.ready) return parts;
        await sleep(50);
    }
    throw new Error('the drill did not start');
}

// Files dated as a copy or an unpacked archive keeps them: A's a month old, B's (made later)
// a few days younger.
const daysAgo = (/** @type {number} */ days) => new Date(Math.floor(Date.now() / 1000 - days * 24 * 3600) * 1000);
const madeA = daysAgo(30);
const madeB = daysAgo(27);

/**
 * Puts files of version B on the site, as copying a folder over the old one does: files of
 * the same name are replaced, the old version's others stay.
 * @param {string} from
 * @param {string} site
 * @param {(name: string) => boolean} [which]
 * @param {Date} [when]  the time stamp B's files have
 */
function copyOnto(from, site, which = () => true, when = madeB) {
    for (const name of readdirSync(from).filter(which)) {
        cpSync(join(from, name), join(site, name));
        utimesSync(join(site, name), when, when);
    }
}

// The page, the service worker and the manifest keep their names; the rest are named by their
// content.
/** @param {string} name */
const keepsItsName = (name) => ['index.html', 'sw.js', 'manifest.webmanifest'].includes(name);

/** @param {Parts} parts */
const versionOf = (parts) => `${parts.page}${parts.style}${parts.script} ${parts.cxx}`;

const sites = /** @type {string[]} */ ([]);
function newSite() {
    const site = mkdtempSync(join(tmpdir(), 'seifu-update-'));
    chmodSync(site, 0o755); // readable by nginx's workers
    sites.push(site);
    cpSync(www, site, { recursive: true });
    for (const name of readdirSync(site)) utimesSync(join(site, name), madeA, madeA);
    return site;
}
after(() => { for (const site of sites) rmSync(site, { recursive: true, force: true }); });

/** @type {string[]} */
const table = [];
after(() => console.log(`what ran at each load (page, style, script; the C++'s version):\n${table.join('\n')}`));

/**
 * Checks that every part of the page is one version's, and which.
 * @param {Parts} parts
 * @param {'A' | 'B'} expected
 * @param {{A: string, B: string}} versions  what each build's C++ says
 * @param {string} where
 */
function expectWhole(parts, expected, versions, where) {
    table.push(`${where.padEnd(58)} ${versionOf(parts)}`);
    const whole = { page: expected, style: expected, script: expected, cxx: versions[expected] };
    assert.deepEqual({ page: parts.page, style: parts.style, script: parts.script, cxx: parts.cxx },
        whole, `${where}: ${versionOf(parts)}, not ${expected} whole`);
}

/**
 * Poses and answers one problem: the page that runs works.
 * @param {Tab} tab
 */
async function stillWorks(tab) {
    const problem = await tab.run(() => {
        /** @type {HTMLElement} */ (document.getElementById('poseButton')).click();
        return /** @type {HTMLElement} */ (document.getElementById('problemLabel')).textContent ?? '';
    });
    const mark = await tab.run((/** @type {string} */ answer) => {
        /** @type {HTMLInputElement} */ (document.getElementById('answerBox')).value = answer;
        /** @type {HTMLElement} */ (document.getElementById('judgeButton')).click();
        return /** @type {HTMLElement} */ (document.getElementById('mark')).textContent;
    }, String(productOf(problem)));
    assert.equal(mark, '○', `the drill judges: ${problem}`);
}

/** @param {Tab} tab @param {(parts: Parts) => boolean} until */
async function waitInPage(tab, until, what = 'the page') {
    for (let i = 0; i < 300; ++i) {
        if (until(await tab.run(partsInPage))) return;
        await sleep(50);
    }
    throw new Error(`${what} did not come`);
}

/**
 * Version A opened in a new tab, and loaded again once its worker keeps it for offline use.
 * @param {Browser} browser
 * @param {string} url
 * @returns {Promise<{tab: Tab, versions: {A: string, B: string}, first: Parts, kept: Parts}>}
 */
async function openVersionA(browser, url) {
    const tab = await browser.open();
    await tab.go(url);
    const first = await loaded(tab);
    const versions = { A: first.cxx, B: `${first.cxx}.1` };
    await tab.run(() => navigator.serviceWorker.ready.then(() => true));
    await tab.reload();
    return { tab, versions, first, kept: await loaded(tab) };
}

const browsers = [chromiumBrowser, firefoxBrowser, webKitBrowser];
const servers = /** @type {const} */ ([['Python\'s http.server', startPython], ['nginx, shipped configuration', startNginx]]);

for (const openBrowser of browsers) {
    for (const [serverName, startServer] of servers) {
        test(`${openBrowser.name.replace(/Browser$/, '')}, ${serverName}: from the second load after B is online, B whole`, async (t) => {
            if (openBrowser === webKitBrowser && !process.env.DISPLAY) {
                t.skip('WebKit needs an X server');
                return;
            }
            const site = newSite();
            const server = await startServer(site);
            const browser = await openBrowser();
            try {
                const where = (/** @type {string} */ step) => `${browser.name}, ${serverName}, ${step}`;
                const url = server.baseUrl;
                const { tab, versions, first, kept } = await openVersionA(browser, url);
                expectWhole(first, 'A', versions, where('first visit'));
                expectWhole(kept, 'A', versions, where('reload, kept for offline'));
                assert.ok(await tab.run(() => navigator.serviceWorker.controller !== null));

                copyOnto(wwwB, site);
                await tab.reload();
                expectWhole(await loaded(tab), 'A', versions, where('B online: reload 1'));
                // B is fetched in the background while the pupil works, and the pupil is told;
                // nothing reloads under the problem.
                await tab.run(() => {
                    /** @type {HTMLElement} */ (document.getElementById('poseButton')).click();
                    /** @type {HTMLInputElement} */ (document.getElementById('answerBox')).value = '12';
                });
                await waitInPage(tab, (parts) => parts.notice, 'the notice of a new version');
                expectWhole(await tab.run(partsInPage), 'A', versions, where('B online: the notice shown'));
                assert.deepEqual(await tab.run(() => [
                    /** @type {HTMLElement} */ (document.getElementById('numberLabel')).textContent,
                    /** @type {HTMLInputElement} */ (document.getElementById('answerBox')).value,
                ]), ['第1問', '12'], 'nothing reloaded under the pupil');
                await tab.reload();
                expectWhole(await loaded(tab), 'B', versions, where('B online: reload 2'));
                await tab.reload();
                expectWhole(await loaded(tab), 'B', versions, where('B online: reload 3'));
                await tab.go(url);
                expectWhole(await loaded(tab), 'B', versions, where('B online: the address typed again'));
                await stillWorks(tab);

                await server.stop();
                await tab.reload();
                expectWhole(await loaded(tab), 'B', versions, where('offline: reload'));
                const other = await tab.newTab();
                await other.go(url);
                expectWhole(await loaded(other), 'B', versions, where('offline: a new tab'));
                await stillWorks(other);
            } finally {
                await browser.close();
                await server.stop();
            }
        });
    }
}

// Two versions' sw.js have the same size; copied with the same time stamps, nginx gives them the
// same ETag, and a browser that revalidated the old one would never see the new.
test('Chromium, nginx, B copied with A\'s very time stamps: B still reaches the pupil', async () => {
    const site = newSite();
    const server = await startNginx(site);
    const browser = await chromiumBrowser();
    try {
        const where = (/** @type {string} */ step) => `Chromium, nginx, the same time stamps, ${step}`;
        const { tab, versions } = await openVersionA(browser, server.baseUrl);
        copyOnto(wwwB, site, () => true, madeA);
        await tab.reload();
        expectWhole(await loaded(tab), 'A', versions, where('B online: reload 1'));
        await waitInPage(tab, (parts) => parts.notice, 'the notice of a new version');
        await tab.reload();
        expectWhole(await loaded(tab), 'B', versions, where('B online: reload 2'));
    } finally {
        await browser.close();
        await server.stop();
    }
});

describe('a version half put online', () => {
    for (const [what, firstPart, secondPart] of /** @type {const} */ ([
        ['its page and worker before its files', keepsItsName, (/** @type {string} */ n) => !keepsItsName(n)],
        ['its files before its page and worker', (/** @type {string} */ n) => !keepsItsName(n), keepsItsName],
    ])) {
        test(`Chromium, Python's http.server: ${what}, the pupil's page keeps working`, async () => {
            const site = newSite();
            const server = await startPython(site);
            const browser = await chromiumBrowser();
            try {
                const where = (/** @type {string} */ step) => `Chromium, half online (${what}), ${step}`;
                const { tab, versions } = await openVersionA(browser, server.baseUrl);

                copyOnto(wwwB, site, firstPart);
                for (const step of ['reload 1', 'reload 2']) {
                    await tab.reload();
                    expectWhole(await loaded(tab), 'A', versions, where(`half of B online: ${step}`));
                    await stillWorks(tab);
                    // Time for a worker that has found B's page to try, and fail, to fetch it.
                    await sleep(1500);
                }
                copyOnto(wwwB, site, secondPart);
                await tab.reload();
                expectWhole(await loaded(tab), 'A', versions, where('all of B online: reload 1'));
                await waitInPage(tab, (parts) => parts.notice, 'the notice of a new version');
                await tab.reload();
                expectWhole(await loaded(tab), 'B', versions, where('all of B online: reload 2'));
                await stillWorks(tab);
            } finally {
                await browser.close();
                await server.stop();
            }
        });
    }
});
