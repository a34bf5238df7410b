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
import {
    browsers, chromiumBrowser, copyOnto, expectWhole, keepsItsName, loaded, madeA, openVersionA,
    partsInPage, stillWorks, table, waitInPage, webKitBrowser,
} from './versions.mjs';
import { startNginx, startPython } from './web-servers.mjs';

const www = process.env.SEIFU_WWW ?? new URL('../../../build-web/www', import.meta.url).pathname;
const wwwB = process.env.SEIFU_WWW_B ?? new URL('../../../build-web/version-b/www', import.meta.url).pathname;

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

after(() => console.log(`what ran at each load (page, style, script; the C++'s version):\n${table.join('\n')}`));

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
