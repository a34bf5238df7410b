// Two copies of the drill on one school's site, beside another of the school's web apps that
// keeps an offline copy of its own, in every engine a pupil has (Chromium, Firefox ESR,
// WebKit), through nginx with the shipped configuration: the drill at /math/drill/ and
// /math/drill2/, the other app at /other/. Cache Storage belongs to the whole site: each copy
// keeps its own offline copy and touches no other, whatever is opened, updated or taken
// offline, and in whatever order.
//   SEIFU_WWW=… SEIFU_WWW_B=… node --test   (WebKit needs an X server: run under xvfb-run)
import assert from 'node:assert/strict';
import { chmodSync, cpSync, mkdirSync, mkdtempSync, readdirSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import {
    browsers, copyOnto, expectWhole, loaded, madeA, openVersionA, stillWorks, table, waitInPage,
    webKitBrowser,
} from './versions.mjs';
import { get, startNginx } from './web-servers.mjs';

const www = process.env.SEIFU_WWW ?? new URL('../../../build-web/www', import.meta.url).pathname;
const wwwB = process.env.SEIFU_WWW_B ?? new URL('../../../build-web/version-b/www', import.meta.url).pathname;

const copies = ['math/drill/', 'math/drill2/'];

// The school's other app: a page that keeps a file of its own in a cache of its own.
const otherApp = `<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>時間割</title><script src="timetable.js"></script></head>
<body><p>時間割</p></body></html>
`;
const otherAppScript = `caches.open('school-timetable')
    .then((cache) => cache.put('timetable.json', new Response('{"1": "数学"}')))
    .then(() => { document.documentElement.dataset.ready = 'true'; });
`;

const sites = /** @type {string[]} */ ([]);
after(() => { for (const site of sites) rmSync(site, { recursive: true, force: true }); });
after(() => console.log(`what ran at each load (page, style, script; the C++'s version):\n${table.join('\n')}`));

/** The school's site: two copies of version A of the drill and the other app, a month old. */
function newSchoolSite() {
    const site = mkdtempSync(join(tmpdir(), 'seifu-school-'));
    sites.push(site);
    for (const copy of copies) {
        cpSync(www, join(site, copy), { recursive: true });
        for (const name of readdirSync(join(site, copy))) utimesSync(join(site, copy, name), madeA, madeA);
    }
    mkdirSync(join(site, 'other'));
    writeFileSync(join(site, 'other/index.html'), otherApp);
    writeFileSync(join(site, 'other/timetable.js'), otherAppScript);
    for (const dir of [site, join(site, 'math'), ...copies.map((c) => join(site, c)), join(site, 'other')]) {
        chmodSync(dir, 0o755); // readable by nginx's workers
    }
    return site;
}

/**
 * What the site keeps in Cache Storage, read from any page of the site. The drill's first
 * version named its caches "seifu-drill-" and a digest; those are made here as it made them.
 */
function cachesOnSite() {
    return caches.keys().then(async (names) => ({
        names: names.sort(),
        timetable: await (await (await caches.open('school-timetable'))
            .match(new URL('/other/timetable.json', location.href).href))?.text() ?? null,
    }));
}

/**
 * Waits until the check, run in the page, holds.
 * @param {import('./versions.mjs').Tab} tab
 * @param {() => boolean} check
 * @param {string} what
 */
async function untilInPage(tab, check, what) {
    for (let i = 0; i < 200; ++i) {
        if (await tab.run(check)) return;
        await sleep(50);
    }
    throw new Error(`${what} did not come`);
}

/**
 * Caches as the drill's first version left them, each holding a copy's page and script.
 * @param {[string, string][]} cachesAndCopies  cache name, and the copy's folder on the site
 */
function keepAsTheFirstVersionDid(cachesAndCopies) {
    return Promise.all(cachesAndCopies.map(async ([name, copy]) => {
        const cache = await caches.open(name);
        const folder = new URL(`/${copy}`, location.href).href;
        await cache.put(folder, new Response('page'));
        await cache.put(`${folder}drill-page.0123456789abcdef.js`, new Response('script'));
    })).then(() => true);
}

/**
 * Checks the site's caches: the other app's whole, and for each copy of the drill exactly one
 * cache, named by its folder, or none where a copy has not been opened.
 * @param {{names: string[], timetable: string | null}} kept
 * @param {string} site  the site's address
 * @param {Record<string, boolean>} opened  for each copy, whether it has been opened
 * @param {string[]} others  any other names expected
 * @param {string} where
 */
function expectCaches(kept, site, opened, others, where) {
    assert.equal(kept.timetable, '{"1": "数学"}', `${where}: the other app's file`);
    const drills = kept.names.filter((name) => name.startsWith('seifu-drill '));
    for (const copy of copies) {
        const own = drills.filter((name) => name.startsWith(`seifu-drill ${site}${copy} `));
        assert.equal(own.length, opened[copy] ? 1 : 0, `${where}: ${copy}'s caches: ${kept.names.join(', ')}`);
    }
    assert.deepEqual(kept.names.filter((name) => !drills.includes(name)).sort(),
        ['school-timetable', ...others].sort(), `${where}: the site's other caches`);
    return drills;
}

for (const openBrowser of browsers) {
    test(`${openBrowser.name.replace(/Browser$/, '')}: two copies beside another app, each with its own offline copy`, async (t) => {
        if (openBrowser === webKitBrowser && !process.env.DISPLAY) {
            t.skip('WebKit needs an X server');
            return;
        }
        const site = newSchoolSite();
        let server = await startNginx(site, { drillAt: copies.map((copy) => `/${copy}`) });
        const port = Number(new URL(server.baseUrl).port);
        const browser = await openBrowser();
        try {
            const base = server.baseUrl;
            const where = (/** @type {string} */ step) => `${browser.name}, ${step}`;
            // The address without the final slash leads into the folder, whose page finds its
            // files and its worker's scope.
            for (const copy of copies) {
                const reply = await get(base + copy.replace(/\/$/, ''));
                assert.equal(reply.status, 301, copy);
                assert.equal(new URL(String(reply.headers.location), base).href, base + copy);
            }

            const tab = await browser.open();
            await tab.go(`${base}other/`);
            await untilInPage(tab, () => document.documentElement.dataset.ready === 'true', 'the other app');
            const legacy = /** @type {[string, string][]} */ (
                [['seifu-drill-0123456789abcdef', copies[0]], ['seifu-drill-fedcba9876543210', copies[1]]]);
            await tab.run(keepAsTheFirstVersionDid, legacy);

            const first = await openVersionA(browser, base + copies[0]);
            const versions = first.versions;
            expectWhole(first.kept, 'A', versions, where(`${copies[0]} kept for offline`));
            expectCaches(await first.tab.run(cachesOnSite), base,
                { [copies[0]]: true, [copies[1]]: false }, [legacy[1][0]],
                where(`${copies[0]} opened: its first version's cache replaced, the other copy's kept`));
            const second = await openVersionA(browser, base + copies[1]);
            expectWhole(second.kept, 'A', versions, where(`${copies[1]} kept for offline`));
            const [cacheOfA] = expectCaches(await second.tab.run(cachesOnSite), base,
                { [copies[0]]: true, [copies[1]]: true }, [], where('both copies opened'));

            await server.stop();
            for (const copy of copies) {
                await tab.go(base + copy);
                expectWhole(await loaded(tab), 'A', versions, where(`offline: ${copy}`));
                await stillWorks(tab);
            }

            // B copied over the first copy, as a teacher copies a new version's folder.
            server = await startNginx(site, { drillAt: copies.map((copy) => `/${copy}`), port });
            copyOnto(wwwB, join(site, copies[0]));
            await tab.go(base + copies[0]);
            expectWhole(await loaded(tab), 'A', versions, where(`B on ${copies[0]}: load 1`));
            await waitInPage(tab, (parts) => parts.notice, 'the notice of a new version');
            await tab.reload();
            expectWhole(await loaded(tab), 'B', versions, where(`B on ${copies[0]}: load 2`));
            await stillWorks(tab);

            await server.stop();
            await tab.go(base + copies[1]);
            expectWhole(await loaded(tab), 'A', versions, where(`offline after B: ${copies[1]}`));
            await stillWorks(tab);
            await tab.go(base + copies[0]);
            expectWhole(await loaded(tab), 'B', versions, where(`offline after B: ${copies[0]}`));
            const drills = expectCaches(await tab.run(cachesOnSite), base,
                { [copies[0]]: true, [copies[1]]: true }, [], where('after B'));
            assert.ok(drills.includes(cacheOfA.replace(copies[0], copies[1])),
                `${copies[1]} keeps its own version's cache: ${drills.join(', ')}`);
            assert.ok(!drills.includes(cacheOfA), `${copies[0]} holds B's cache only: ${drills.join(', ')}`);
        } finally {
            await browser.close();
            await server.stop();
        }
    });
}
