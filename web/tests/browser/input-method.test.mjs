// The page with a real Japanese input method switched on, as a pupil types with it: ibus with
// mozc in hiragana mode (tests/input_method_test.sh starts them, with_input_method.sh), in
// Chromium and Firefox ESR on the X server. Keys go through the X server, the browser and the
// input method, which composes "-12" as full-width text and commits it with Enter: that Enter
// judges nothing; the next hands the answer to 判定, and the one after judges.
//   SEIFU_WWW=… node --test   (inside with_input_method.sh)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';
import { serve } from '../../serve.mjs';
import { chromiumFlags } from './engines.mjs';
import { answerInTheBox, productOf, readState } from './page-state.mjs';

const www = process.env.SEIFU_WWW ?? new URL('../../../build-web/www', import.meta.url).pathname;
const shots = process.env.SCREENSHOT_DIR ?? '';

/** @param {string[]} args */
const xdotool = (args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

// Each key goes down and up through the X server, with time for ibus to answer it.
/** @param {string[]} keys  X key names: minus, 1, Return … */
async function press(...keys) {
    for (const key of keys) {
        xdotool(['key', '--clearmodifiers', key]);
        await sleep(150);
    }
}
/** @param {number} n  the keys that type a whole number: -12 → minus 1 2 */
const keysFor = (n) => [...String(n)].map((c) => (c === '-' ? 'minus' : c));

/**
 * A headed browser on the X server, with the drill's page open and its window focused.
 * @typedef {{evaluate: (fn: any, ...args: any[]) => Promise<any>, screenshot: (o: {path: `${string}.png`}) => Promise<any>}} Page
 * @typedef {{page: Page, close: () => Promise<void>}} Opened
 */

/** @type {[string, (url: string) => Promise<Opened>][]} */
const browsers = [
    ['Chromium', async (url) => {
        const browser = await chromium.launch({
            executablePath: '/usr/bin/chromium', headless: false, args: chromiumFlags,
        });
        const page = await browser.newPage();
        await page.goto(url);
        return { page, close: () => browser.close() };
    }],
    ['Firefox', async (url) => {
        const browser = await puppeteer.launch({
            browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: false,
            protocol: 'webDriverBiDi',
            // As on a pupil's Firefox: the drivers' test mode, which has every window act
            // focused, keeps the input method from being switched on.
            extraPrefsFirefox: { 'focusmanager.testmode': false },
        });
        const page = await browser.newPage();
        await page.goto(url);
        return { page, close: () => browser.close() };
    }],
];

/** @type {import('node:http').Server} */
let server;
let url = '';
before(async () => {
    server = await serve(www);
    url = `http://127.0.0.1:${/** @type {import('node:net').AddressInfo} */ (server.address()).port}/`;
    if (shots) mkdirSync(shots, { recursive: true });
});
after(() => server.close());

for (const [name, open] of browsers) {
    describe(name, () => {
        /** @type {Opened} */
        let opened;
        before(async () => {
            opened = await open(url);
            const { page } = opened;
            await page.evaluate(async () => {
                while (document.documentElement.dataset.ready !== 'true') {
                    await new Promise((done) => { setTimeout(done, 50); });
                }
            });
            // The input method's compositions, counted in the page.
            await page.evaluate(() => {
                const box = /** @type {HTMLElement} */ (document.getElementById('answerBox'));
                box.dataset.compositions = '0';
                box.addEventListener('compositionend', () => {
                    box.dataset.compositions = String(Number(box.dataset.compositions) + 1);
                });
            });
            const window = xdotool(['search', '--sync', '--onlyvisible', '--name', '計算練習']).split('\n')[0];
            xdotool(['windowfocus', '--sync', window]);
            await sleep(500); // the input context connects to ibus on the first focus
        });
        after(async () => { await opened?.close(); });

        const state = () => opened.page.evaluate(readState);

        test('a signed answer typed with the input method on: its Enter commits, then Enter, Enter judge', async () => {
            // Problems come until one's product is negative; each is answered with the input
            // method on.
            for (let i = 0; i < 30; ++i) {
                await press('space');
                let s = await state();
                assert.equal(s.focus, 'answerBox', `${name}: 出題 puts the focus in the box`);
                const product = productOf(s.problem);
                const compositions = Number(await opened.page.evaluate(() =>
                    /** @type {HTMLElement} */ (document.getElementById('answerBox')).dataset.compositions));
                await press(...keysFor(product), 'Return');
                s = await state();
                const committed = await opened.page.evaluate(() => /** @type {HTMLElement} */ (
                    document.getElementById('answerBox')).dataset.compositions);
                assert.ok(Number(committed) > compositions, `${name}: the input method composed "${s.box}"`);
                assert.deepEqual([s.focus, s.mark], ['answerBox', ''], `${name}: the Enter that commits judges nothing`);
                assert.notEqual(s.box, String(product), `${name}: the input method's full-width text, not the keys`);
                const drawn = await opened.page.evaluate(answerInTheBox);
                assert.ok(drawn.width <= drawn.room && drawn.scrolled === 0,
                    `${name}: "${s.box}" is seen whole (${drawn.width} px in ${drawn.room} px)`);
                if (product < 0 && shots) {
                    await opened.page.screenshot({ path: `${shots}/input-method-${name.toLowerCase()}.png` });
                }
                await press('Return');
                assert.equal((await state()).focus, 'judgeButton', `${name}: Enter hands "${s.box}" to 判定`);
                await press('Return');
                s = await state();
                assert.deepEqual([s.mark, s.focus], ['○', 'poseButton'], `${name}: "${s.box}" for ${product}`);
                if (product < 0) return;
            }
            assert.fail('no problem with a negative product came');
        });
    });
}
