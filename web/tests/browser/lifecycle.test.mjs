// The page around the drill: on every screen from a small phone to a large tablet, when it
// cannot start, and to outside accessibility checks (axe-core). Mostly in Chromium, whose
// mobile emulation and network control the checks need; WebKit where its driver can play them.
// (Updates: updates.test.mjs.)
//   SEIFU_WWW=build-web/www node --test   (WebKit needs an X server: run under xvfb-run)
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { serve } from '../../serve.mjs';
import { launchChromium, openChromium, openWebKit } from './engines.mjs';
import { productOf, shown } from './page-state.mjs';

/** @typedef {import('./engines.mjs').ChromiumEngine} ChromiumEngine */

const source = fileURLToPath(new URL('../../..', import.meta.url));
const www = process.env.SEIFU_WWW ?? join(source, 'build-web/www');
const shots = process.env.SEIFU_SCREENSHOTS ?? `${www}/../screenshots`;

/** @type {import('node:http').Server} */
let server;
let baseUrl = '';
before(async () => {
    server = await serve(www);
    baseUrl = `http://127.0.0.1:${/** @type {import('node:net').AddressInfo} */ (server.address()).port}/`;
    mkdirSync(shots, { recursive: true });
});
after(() => server.close());

/**
 * @typedef {{id: string, left: number, top: number, right: number, bottom: number,
 *   width: number, height: number, textSize: number}} Placed
 */

/**
 * How the window's controls and the page's own keys (where it shows them) lie on the screen,
 * read in the page.
 * @returns {{viewport: {width: number, height: number}, scrollWidth: number, scrollHeight: number,
 *   scrolls: boolean, controls: Placed[], keys: Placed[]}}
 */
function layoutInPage() {
    const ids = ['banner', 'numberLabel', 'problemLabel', 'mark', 'band', 'poseButton',
        'answerBox', 'judgeButton', 'creditStrip'];
    const html = document.documentElement;
    const placed = (/** @type {HTMLElement} */ element, /** @type {string} */ id) => {
        const r = element.getBoundingClientRect();
        // The text as drawn: its size, times the scale the window is drawn at.
        const scale = element.offsetWidth ? r.width / element.offsetWidth : 1;
        return {
            id, left: r.left, top: r.top + scrollY, right: r.right,
            bottom: r.bottom + scrollY, width: r.width, height: r.height,
            textSize: parseFloat(getComputedStyle(element).fontSize) * scale,
        };
    };
    const keypad = /** @type {HTMLElement} */ (document.getElementById('keypad'));
    return {
        viewport: { width: innerWidth, height: innerHeight },
        scrollWidth: html.scrollWidth,
        scrollHeight: html.scrollHeight,
        scrolls: getComputedStyle(html).overflowY !== 'hidden',
        controls: ids.map((id) => /** @type {HTMLElement} */ (document.getElementById(id)))
            .filter((element) => !element.hidden)
            .map((element) => placed(element, element.id)),
        keys: keypad.hidden ? [] : [...keypad.querySelectorAll('button')]
            .map((key) => placed(key, `key ${key.getAttribute('aria-label') ?? key.textContent}`)),
    };
}

// The desktop's text sizes in CSS pixels; no text is smaller on any screen.
/** @type {Record<string, number>} */
const desktopTextSize = {
    numberLabel: 32, problemLabel: 32, answerBox: 32, mark: 48, poseButton: 21, judgeButton: 21,
};
const tapTargets = ['poseButton', 'judgeButton', 'answerBox'];

/**
 * @param {ReturnType<typeof layoutInPage>} layout
 * @param {string} where
 */
function expectWholeAndUsable(layout, where) {
    assert.ok(layout.scrollWidth <= layout.viewport.width, `${where}: scrolls sideways`);
    for (const c of layout.controls) {
        assert.ok(c.left >= 0 && c.right <= layout.viewport.width + 0.5,
            `${where}: ${c.id} cut off at the sides (${c.left}…${c.right})`);
        assert.ok(c.top >= 0 && c.bottom <= layout.scrollHeight + 0.5, `${where}: ${c.id} cut off`);
        if (c.bottom > layout.viewport.height) assert.ok(layout.scrolls, `${where}: ${c.id} out of reach`);
        if (tapTargets.includes(c.id)) {
            assert.ok(c.width >= 44 && c.height >= 44, `${where}: ${c.id} is ${c.width} x ${c.height}`);
        }
        if (c.id in desktopTextSize) {
            // Engines round their own measures to a fraction of a pixel.
            assert.ok(c.textSize >= desktopTextSize[c.id] - 0.5,
                `${where}: ${c.id}'s text is ${c.textSize} px, smaller than on the desktop`);
        }
    }
    // The page's own keys: large enough for a finger, all on the screen with the window's
    // controls (no scrolling between the problem and the keys), and over none of them.
    for (const k of layout.keys) {
        assert.ok(k.width >= 44 && k.height >= 44, `${where}: ${k.id} is ${k.width} x ${k.height}`);
        assert.ok(k.left >= 0 && k.right <= layout.viewport.width + 0.5 && k.top >= 0
            && k.bottom <= layout.viewport.height + 0.5, `${where}: ${k.id} is off the screen`);
        for (const c of layout.controls) {
            const across = Math.min(k.right, c.right) - Math.max(k.left, c.left);
            const down = Math.min(k.bottom, c.bottom) - Math.max(k.top, c.top);
            assert.ok(across <= 0.5 || down <= 0.5, `${where}: ${k.id} covers ${c.id}`);
        }
    }
}

/** @type {[string, number, number][]} */
const screens = [
    ['a small phone', 320, 568], ['a phone', 360, 640], ['a large phone', 390, 844],
    ['a phone held sideways', 667, 375], ['a tablet', 768, 1024], ['a large tablet', 1366, 1024],
];

describe('on every screen', () => {
    /** @type {import('playwright-core').Browser} */
    let browser;
    before(async () => { browser = await launchChromium(); });
    after(async () => { await browser?.close(); });

    // Each screen held both ways, touch only (no mouse or trackpad): the page shows its keys.
    for (const [what, across, down] of screens) {
        for (const [width, height, held] of /** @type {[number, number, string][]} */ (
            [[across, down, ''], [down, across, ', turned']])) {
            test(`Chromium, ${what}${held} (${width} x ${height})`, async () => {
                const phone = Math.min(width, height) < 500;
                const context = await browser.newContext({
                    viewport: { width, height }, isMobile: phone, hasTouch: true, locale: 'ja-JP',
                });
                const where = `${what}${held}`;
                try {
                    const page = await context.newPage();
                    await page.goto(baseUrl);
                    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
                    const start = await page.evaluate(layoutInPage);
                    assert.equal(start.keys.length, 12, `${where}: the page's keys`);
                    expectWholeAndUsable(start, `${where}, at the start`);
                    await page.tap('#poseButton');
                    const problem = await page.textContent('#problemLabel') ?? '';
                    for (const c of String(productOf(problem) - 1)) await page.tap(`#keypad [data-key="${c}"]`);
                    await page.tap('#judgeButton');
                    assert.equal(await page.textContent('#mark'), '×');
                    expectWholeAndUsable(await page.evaluate(layoutInPage), `${where}, after a wrong answer`);
                    await page.screenshot({ path: `${shots}/screen-${width}x${height}.png`, fullPage: true });
                } finally {
                    await context.close();
                }
            });
        }
    }

    // WebKit (every iPad's engine) through its driver, which sizes a window rather than
    // emulating a device: the sizes that fit Xvfb's screen.
    test('WebKit, a phone held sideways and a tablet', async (t) => {
        if (!process.env.DISPLAY) {
            t.skip('WebKit needs an X server');
            return;
        }
        const e = await openWebKit(baseUrl);
        try {
            for (const [width, height] of [[667, 375], [768, 1024], [360, 640]]) {
                await e.driver.manage().window().setRect({ width, height });
                await e.open();
                await e.press('Space');
                const layout = await e.driver.executeScript(layoutInPage);
                expectWholeAndUsable(layout, `WebKit at ${layout.viewport.width} x ${layout.viewport.height}`);
                await e.screenshot(`${shots}/screen-webkit-${width}x${height}.png`);
            }
        } finally {
            await e.close();
        }
    });
});

describe('when the drill cannot start', () => {
    /** @type {import('playwright-core').Browser} */
    let browser;
    before(async () => { browser = await launchChromium(); });
    after(async () => { await browser?.close(); });

    /**
     * Opens the page in a context of its own, as prepare() sets it up.
     * @param {(context: import('playwright-core').BrowserContext) => Promise<void>} prepare
     * @param {import('playwright-core').BrowserContextOptions} [options]
     */
    async function openWith(prepare, options = {}) {
        const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, ...options });
        await prepare(context);
        const page = await context.newPage();
        // Not until the load event: a script that never arrives holds it back.
        await page.goto(baseUrl, { waitUntil: 'commit' });
        await page.waitForSelector('#poseButton', { state: 'attached' });
        return { context, page };
    }

    /** @param {import('playwright-core').Page} page @param {string} selector */
    const shownText = async (page, selector) => {
        await page.waitForFunction(shown, selector, { timeout: 12000 });
        return (await page.textContent(selector))?.trim() ?? '';
    };

    test('without JavaScript, the page says to switch it on', async () => {
        const { context, page } = await openWith(async () => {}, { javaScriptEnabled: false });
        try {
            assert.match(await shownText(page, '.start-problem'), /JavaScript がオフ.*先生に知らせてください/);
            await page.screenshot({ path: `${shots}/cannot-start-no-javascript.png` });
        } finally {
            await context.close();
        }
    });

    test('without WebAssembly, the page says the browser cannot run it', async () => {
        const { context, page } = await openWith(async (c) => {
            await c.addInitScript(() => { Reflect.deleteProperty(globalThis, 'WebAssembly'); });
        });
        try {
            assert.match(await shownText(page, '#startProblem'), /WebAssembly が使えません.*先生に知らせてください/);
            assert.equal(await page.isVisible('#retryButton'), false, 'loading again would not help');
            assert.equal(await page.isVisible('#poseButton'), false);
            await page.screenshot({ path: `${shots}/cannot-start-no-webassembly.png` });
        } finally {
            await context.close();
        }
    });

    // The files by the names they have before the build names them by their content.
    for (const file of ['drill', 'drill-page']) {
        test(`when ${file}.js fails to load, the page says so and loads again on request`, async () => {
            let blocked = true;
            const { context, page } = await openWith(async (c) => {
                await c.route(`**/${file}.*.js`, (route) => (blocked ? route.abort() : route.continue()));
            });
            try {
                assert.match(await shownText(page, '#startProblem'), /読み込めませんでした/);
                assert.equal(await page.evaluate(() => document.activeElement?.id), 'retryButton');
                await page.screenshot({ path: `${shots}/cannot-start-${file}.png` });
                blocked = false;
                await page.click('#retryButton');
                await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
                assert.equal(await page.isVisible('#startProblem'), false);
            } finally {
                await context.close();
            }
        });
    }

    test('when no script of the page loads, the style sheet says so', async () => {
        const { context, page } = await openWith(async (c) => {
            await c.route(/\.js$/, (route) => route.abort());
        });
        try {
            assert.match(await shownText(page, '#notStarting'), /始められません/);
            await page.screenshot({ path: `${shots}/cannot-start-page-script.png` });
        } finally {
            await context.close();
        }
    });

    test('until the drill is ready, its buttons look disabled too', async () => {
        const colours = async (/** @type {boolean} */ block) => {
            const { context, page } = await openWith(async (c) => {
                if (block) await c.route('**/drill.*.js', () => {}); // never answered
            });
            try {
                if (!block) await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
                return await page.evaluate(() => {
                    const style = getComputedStyle(/** @type {Element} */ (document.getElementById('poseButton')));
                    return [style.color, style.backgroundColor];
                });
            } finally {
                await context.close();
            }
        };
        const waiting = await colours(true);
        const ready = await colours(false);
        assert.notEqual(waiting[0], ready[0], 'caption');
        assert.notEqual(waiting[1], ready[1], 'face');
    });
});

describe('outside accessibility checks (axe-core)', () => {
    /** @type {ChromiumEngine} */
    let e;
    before(async () => { e = await openChromium(baseUrl); });
    after(async () => { await e?.close(); });

    const axeSource = readFileSync(join(source, 'node_modules/axe-core/axe.min.js'), 'utf8');
    /** @param {string} state @param {ChromiumEngine} [on] */
    async function expectNoViolation(state, on = e) {
        // Evaluated by the driver, so the page's own policy does not stop it.
        await on.page.evaluate(axeSource);
        const violations = await on.page.evaluate(async () => {
            const results = await /** @type {any} */ (globalThis).axe.run(document);
            return results.violations.map((/** @type {any} */ v) =>
                `${v.id} (${v.impact}): ${v.nodes.map((/** @type {any} */ n) => n.target.join(' ')).join(', ')}`);
        });
        assert.deepEqual(violations, [], state);
    }

    test('at the start, after a pose, after a wrong and after a right answer', async () => {
        await e.open();
        await expectNoViolation('at the start');
        await e.press('Space');
        await expectNoViolation('after a pose');
        const { problem } = await e.state();
        await e.type(String(productOf(problem) + 1));
        await e.press('Enter');
        await e.press('Enter');
        assert.equal((await e.state()).mark, '×');
        await expectNoViolation('after a wrong answer');
        await e.type(String(productOf(problem)));
        await e.press('Enter');
        await e.press('Enter');
        assert.equal((await e.state()).mark, '○');
        await expectNoViolation('after a right answer');
    });

    test('with the page\'s own keys, on a tablet with no mouse', async () => {
        const tablet = await openChromium(baseUrl, { viewport: { width: 768, height: 1024 }, touch: true });
        try {
            await tablet.open();
            assert.equal((await tablet.state()).keypad, true);
            await expectNoViolation('at the start, the keys not yet usable', tablet);
            await tablet.page.tap('#poseButton');
            await tablet.page.tap('#keypad [data-key="-"]');
            await expectNoViolation('after a pose, a key pressed', tablet);
        } finally {
            await tablet.close();
        }
    });

    test('the page describes itself', async () => {
        await e.open();
        const description = await e.page.getAttribute('meta[name="description"]', 'content');
        assert.match(description ?? '', /正の数・負の数/);
        // Only heard: in kana, so that 「負の数」 is not read まけのかず.
        assert.equal(await e.page.getByRole('heading', { level: 1 }).textContent(),
            'せいのかず ふのかずの けいさんれんしゅう');
        assert.equal(await e.page.title(), '「正の数・負の数」の計算練習');
    });
});
