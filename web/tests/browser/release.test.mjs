// A release's web archive as a school's server gives it (packaging/tests/reproducible_test.sh
// unpacks it): its www/ served by nginx with the configuration from its own serving/ folder.
// The drill works, a problem answered right; the teachers' page gives the drill's address.
//   SEIFU_RELEASE_WEB=…/seifu-drill-VERSION-web node --test
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { basename, join } from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium } from './engines.mjs';
import { productOf } from './page-state.mjs';
import { startNginx } from './web-servers.mjs';

const web = process.env.SEIFU_RELEASE_WEB ?? '';
/** @type {import('playwright-core').Browser} */
let browser;
/** @type {{baseUrl: string, stop: () => Promise<void>}} */
let server;
let drill = '';
before(async () => {
    assert.ok(web, 'SEIFU_RELEASE_WEB names the unpacked archive');
    server = await startNginx(join(web, 'www'), { serving: join(web, 'serving') });
    drill = `http://school.example:${new URL(server.baseUrl).port}/`;
    browser = await launchChromium(['--host-resolver-rules=MAP school.example 127.0.0.1']);
});
after(async () => {
    await browser?.close();
    await server?.stop();
});

test('the archive holds the page, the teachers\' page, the configurations and how to put them up', () => {
    for (const file of ['www/index.html', 'www/teacher.html', 'www/sw.js', 'serving/nginx/site.conf',
        'serving/nginx/seifu-drill.conf', 'serving/nginx/seifu-drill-cache.conf',
        'serving/apache.conf', 'README-ja.txt', 'LICENSE']) {
        assert.ok(existsSync(join(web, file)), file);
    }
});

test('the drill works: 出題, the right product, 判定 → ○', async () => {
    const page = await browser.newPage();
    try {
        await page.goto(drill);
        await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
        // The version that runs is the archive's.
        const version = await page.evaluate(() => document.documentElement.dataset.version);
        assert.equal(basename(web), `seifu-drill-${version}-web`);
        await page.keyboard.press(' ');
        const problem = await page.textContent('#problemLabel') ?? '';
        await page.keyboard.type(String(productOf(problem)));
        await page.keyboard.press('Enter');
        await page.keyboard.press('Enter');
        assert.equal(await page.textContent('#mark'), '○', problem);
    } finally {
        await page.close();
    }
});

test('the teachers\' page gives the drill\'s address and its QR code', async () => {
    const page = await browser.newPage();
    try {
        await page.goto(`${drill}teacher.html`);
        await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
        assert.equal(await page.textContent('#drillAddress'), drill);
        assert.equal(await page.isVisible('#qrPicture'), true);
    } finally {
        await page.close();
    }
});
