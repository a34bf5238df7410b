// The teachers' page (teacher.html) as a teacher uses it, in Chromium: on a school's server
// (nginx with the shipped configuration) at the site's root and in a folder, its QR code read
// back from the screen (zbarimg) as the drill's own address, printed on A4 paper in at most two
// pages, checked by axe-core, and silent in the console. The school's server is named
// school.example (Chromium is told it is this computer): on the computer's own address the page
// shows no QR code, which pupils' devices could not use.
//   SEIFU_WWW=build-web/www node --test
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launchChromium } from './engines.mjs';
import { startNginx } from './web-servers.mjs';

const source = fileURLToPath(new URL('../../..', import.meta.url));
const www = process.env.SEIFU_WWW ?? join(source, 'build-web/www');
const shots = process.env.SEIFU_SCREENSHOTS ?? `${www}/../screenshots`;
const axeSource = readFileSync(join(source, 'node_modules/axe-core/axe.min.js'), 'utf8');

/** @param {string} file */
const policyOf = (file) => /http-equiv="Content-Security-Policy" content="([^"]*)"/
    .exec(readFileSync(join(www, file), 'utf8'))?.[1];

test('the teachers\' page is under the drill\'s own content security policy', () => {
    assert.ok(policyOf('index.html'));
    assert.equal(policyOf('teacher.html'), policyOf('index.html'));
});

/** @type {import('playwright-core').Browser} */
let browser;
const site = mkdtempSync(join(tmpdir(), 'seifu-teacher-'));
/** @type {{baseUrl: string, stop: () => Promise<void>}[]} */
const servers = [];
before(async () => {
    browser = await launchChromium(['--host-resolver-rules=MAP school.example 127.0.0.1']);
    mkdirSync(shots, { recursive: true });
});
after(async () => {
    await browser?.close();
    for (const server of servers) await server.stop();
    rmSync(site, { recursive: true, force: true });
});

/**
 * The drill copied onto a school's site and served by nginx: at the root (the shipped
 * site.conf), or in a folder beside the school's other pages (its snippet).
 * @param {string} folder  '' for the root, or such as 'math/drill/'
 * @returns {Promise<string>}  the drill's address, on school.example
 */
async function drillServedAt(folder) {
    const root = join(site, folder === '' ? 'root' : 'school');
    cpSync(www, join(root, folder), { recursive: true });
    // Readable by nginx's workers, down to the copy.
    const parts = folder.split('/').filter(Boolean);
    for (let depth = 0; depth <= parts.length; ++depth) chmodSync(join(root, ...parts.slice(0, depth)), 0o755);
    chmodSync(site, 0o755);
    const server = await startNginx(root, folder === '' ? {} : { drillAt: [`/${folder}`] });
    servers.push(server);
    return `http://school.example:${new URL(server.baseUrl).port}/${folder}`;
}

for (const [where, folder] of [['at the site\'s root', ''], ['in a folder', 'math/drill/']]) {
    describe(`the teachers' page ${where}`, () => {
        let drill = '';
        /** @type {import('playwright-core').Page} */
        let page;
        /** @type {string[]} */
        const said = [];
        before(async () => {
            drill = await drillServedAt(folder);
            page = await (await browser.newContext({ viewport: { width: 1024, height: 900 }, locale: 'ja-JP' })).newPage();
            page.on('console', (message) => said.push(`${message.type()}: ${message.text()}`));
            page.on('pageerror', (error) => said.push(`uncaught: ${error.message}`));
            await page.goto(`${drill}teacher.html`);
            await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
        });
        after(async () => { await page?.context().close(); });
        const name = folder === '' ? 'root' : 'folder';

        test('its QR code, read from the screen, is the drill\'s address, written beside it', async () => {
            assert.equal(await page.textContent('#drillAddress'), drill);
            const picture = join(shots, `teacher-qr-${name}.png`);
            await page.locator('#qrPicture').screenshot({ path: picture });
            const read = execFileSync('zbarimg', ['--quiet', '--raw', picture],
                { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
            assert.equal(read, drill);
            await page.screenshot({ path: join(shots, `teacher-${name}.png`), fullPage: true });
        });

        test('the address leads to the drill', async () => {
            await page.click('#drillAddress');
            await page.waitForFunction(() => document.documentElement.dataset.ready === 'true'
                && document.getElementById('poseButton') !== null);
            assert.equal(page.url(), drill);
            await page.goBack();
            await page.waitForFunction(() => document.documentElement.dataset.ready === 'true'
                && document.getElementById('qrPicture') !== null);
        });

        test('printed on A4 paper, it takes at most two pages', async () => {
            const pdf = await page.pdf({ format: 'A4', printBackground: true,
                path: join(shots, `teacher-${name}.pdf`) });
            const pages = (pdf.toString('latin1').match(/\/Type\s*\/Page\b(?!s)/g) ?? []).length;
            assert.ok(pages >= 1 && pages <= 2, `${pages} pages`);
            await page.emulateMedia({ media: 'print' });
            await page.screenshot({ path: join(shots, `teacher-print-${name}.png`), fullPage: true });
            await page.emulateMedia({ media: 'screen' });
        });

        test('axe-core finds nothing to fix', async () => {
            // Evaluated by the driver, so the page's own policy does not stop it.
            await page.evaluate(axeSource);
            const violations = await page.evaluate(async () => {
                const results = await /** @type {any} */ (globalThis).axe.run(document);
                return results.violations.map((/** @type {any} */ v) =>
                    `${v.id} (${v.impact}): ${v.nodes.map((/** @type {any} */ n) => n.target.join(' ')).join(', ')}`);
            });
            assert.deepEqual(violations, []);
        });

        test('nothing is said in the console', () => {
            assert.deepEqual(said, []);
        });
    });
}

test('on the computer\'s own address, the page says pupils cannot use it, and draws no code', async () => {
    const [server] = servers;
    const page = await browser.newPage();
    try {
        await page.goto(`${server.baseUrl}teacher.html`);
        await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
        assert.equal(await page.isVisible('#qrPicture'), false);
        assert.match(await page.textContent('#addressNote') ?? '', /このパソコンの中だけ/);
    } finally {
        await page.close();
    }
});
