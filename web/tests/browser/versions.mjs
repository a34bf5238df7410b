// Versions of the drill's page on a site, as the tests that load them see it: which version
// each part of a running page belongs to, browser tabs in each engine a pupil has, and a new
// version copied onto a site as a teacher copies a folder. (updates.test.mjs, sub-paths.test.mjs)
import assert from 'node:assert/strict';
import { cpSync, readdirSync, utimesSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import puppeteer from 'puppeteer-core';
import { launchChromium, openWebKit } from './engines.mjs';
import { productOf } from './page-state.mjs';

/** Which version each part of the running page belongs to. Runs in the page. */
export function partsInPage() {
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
export async function chromiumBrowser() {
    const browser = await launchChromium();
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    const newPage = () => context.newPage();
    return { name: 'Chromium', open: async () => pageTab(await newPage(), newPage), close: () => browser.close() };
}

/** @returns {Promise<Browser>} */
export async function firefoxBrowser() {
    const browser = await puppeteer.launch({
        browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
        protocol: 'webDriverBiDi',
    });
    const newPage = () => browser.newPage();
    return { name: 'Firefox', open: async () => pageTab(await newPage(), newPage), close: () => browser.close() };
}

/** @returns {Promise<Browser>} */
export async function webKitBrowser() {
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
export async function loaded(tab) {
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
export const madeA = daysAgo(30);
export const madeB = daysAgo(27);

/**
 * Puts files of version B on the site, as copying a folder over the old one does: files of
 * the same name are replaced, the old version's others stay.
 * @param {string} from
 * @param {string} site
 * @param {(name: string) => boolean} [which]
 * @param {Date} [when]  the time stamp B's files have
 */
export function copyOnto(from, site, which = () => true, when = madeB) {
    for (const name of readdirSync(from).filter(which)) {
        cpSync(join(from, name), join(site, name));
        utimesSync(join(site, name), when, when);
    }
}

// The page, the service worker and the manifest keep their names; the rest are named by their
// content.
/** @param {string} name */
export const keepsItsName = (name) => ['index.html', 'sw.js', 'manifest.webmanifest'].includes(name);

/** @param {Parts} parts */
export const versionOf = (parts) => `${parts.page}${parts.style}${parts.script} ${parts.cxx}`;

/** What ran at each load, one line each, for a test to print at its end. */
export const table = /** @type {string[]} */ ([]);

/**
 * Checks that every part of the page is one version's, and which.
 * @param {Parts} parts
 * @param {'A' | 'B'} expected
 * @param {{A: string, B: string}} versions  what each build's C++ says
 * @param {string} where
 */
export function expectWhole(parts, expected, versions, where) {
    table.push(`${where.padEnd(58)} ${versionOf(parts)}`);
    const whole = { page: expected, style: expected, script: expected, cxx: versions[expected] };
    assert.deepEqual({ page: parts.page, style: parts.style, script: parts.script, cxx: parts.cxx },
        whole, `${where}: ${versionOf(parts)}, not ${expected} whole`);
}

/**
 * Poses and answers one problem: the page that runs works.
 * @param {Tab} tab
 */
export async function stillWorks(tab) {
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
export async function waitInPage(tab, until, what = 'the page') {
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
export async function openVersionA(browser, url) {
    const tab = await browser.open();
    await tab.go(url);
    const first = await loaded(tab);
    const versions = { A: first.cxx, B: `${first.cxx}.1` };
    await tab.run(() => navigator.serviceWorker.ready.then(() => true));
    await tab.reload();
    return { tab, versions, first, kept: await loaded(tab) };
}

export const browsers = [chromiumBrowser, firefoxBrowser, webKitBrowser];
