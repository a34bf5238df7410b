// The page as a pupil with low vision sets up the browser: forced colours (high contrast) light
// and dark, wider text spacing, a larger minimum font, and zoom. Contrast is read from the
// pixels the browser drew; what may not be clipped or covered, from where the text was laid
// out. Chromium (Playwright) and Firefox ESR (Puppeteer), Debian's own.
//   SEIFU_WWW=build-web/www node --test
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { chromium } from 'playwright-core';
import { serve } from '../../serve.mjs';
import { chromiumFlags, launchChromium, openFirefox } from './engines.mjs';
import { shown } from './page-state.mjs';
import { contrastRatio, decodePng, hex } from './pixels.mjs';

/** @typedef {import('./pixels.mjs').Rgb} Rgb */

const www = process.env.SEIFU_WWW ?? new URL('../../../build-web/www', import.meta.url).pathname;
const shots = process.env.SEIFU_SCREENSHOTS ?? `${www}/../screenshots`;

/** @type {import('node:http').Server} */
let server;
let baseUrl = '';
before(async () => {
    server = await serve(www);
    baseUrl = `http://127.0.0.1:${/** @type {import('node:net').AddressInfo} */ (server.address()).port}/`;
    mkdirSync(`${shots}/low-vision`, { recursive: true });
});
after(() => server.close());

// The WCAG text-spacing override, as a pupil's bookmarklet or extension applies it. (A sheet
// made in the page's script, which the page's content security policy lets in.)
const textSpacing = `* { line-height: 1.5 !important; letter-spacing: 0.12em !important;
    word-spacing: 0.16em !important; } p { margin-bottom: 2em !important; }`;

/**
 * What a test needs of a page, whichever driver drives it.
 * @typedef {object} Page
 * @property {(fn: any, arg?: any) => Promise<any>} evaluate
 * @property {(options: any) => Promise<Buffer | Uint8Array>} screenshot
 * @property {{press: (key: any) => Promise<void>, type: (text: string) => Promise<void>}} keyboard
 */

/** @param {Page} page */
async function ready(page) {
    for (let i = 0; i < 100; ++i) {
        if (await page.evaluate(() => document.documentElement.dataset.ready === 'true')) return;
        await new Promise((done) => { setTimeout(done, 50); });
    }
    throw new Error('the drill did not become ready');
}

/**
 * The page's pixels, and where a control lies on them (the screenshot is one pixel to a CSS
 * pixel of the viewport).
 * @param {Page} page
 */
async function drawn(page) {
    const image = decodePng(Buffer.from(await page.screenshot({})));
    /** @param {string} id */
    const rectOf = (id) => page.evaluate((/** @type {string} */ i) => {
        const r = /** @type {HTMLElement} */ (document.getElementById(i)).getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width };
    }, id);
    return { image, rectOf };
}

/**
 * The colour most of an area shows (its ground), and the contrast of the pixel that stands out
 * most from it (its text).
 * @param {ReturnType<typeof decodePng>} image
 * @param {{left: number, top: number, right: number, bottom: number}} r
 */
function drawnContrast(image, r) {
    /** @type {Map<string, {colour: Rgb, count: number}>} */
    const counts = new Map();
    for (let y = Math.ceil(r.top) + 1; y < r.bottom - 1; ++y) {
        for (let x = Math.ceil(r.left) + 1; x < r.right - 1; ++x) {
            const colour = image.at(x, y);
            const key = hex(colour);
            const seen = counts.get(key);
            if (seen) ++seen.count; else counts.set(key, { colour, count: 1 });
        }
    }
    const all = [...counts.values()];
    const ground = all.reduce((a, b) => (b.count > a.count ? b : a)).colour;
    return Math.max(...all.map(({ colour }) => contrastRatio(colour, ground)));
}

/**
 * Of the screen's pixels from one distance to another (in the drill's CSS pixels) along a line,
 * the one that stands out most from a colour: an edge one CSS pixel wide, drawn at a scale that
 * is not whole, is blended into its neighbours on one side or the other.
 * @param {(d: number) => Rgb} at
 * @param {number} from
 * @param {number} to
 * @param {number} unit  screen pixels to a CSS pixel
 * @param {Rgb} against
 */
function strongest(at, from, to, unit, against) {
    let best = at(from);
    for (let d = from; d <= to; d += 1 / unit) {
        if (contrastRatio(at(d), against) > contrastRatio(best, against)) best = at(d);
    }
    return best;
}

/**
 * Reads the answer box's edge and focus ring at the top, the bottom and the right side, a
 * little way along (the caret blinks in the middle): what lies outside the box, its edge, the
 * ring just inside the edge, and the box's face further in.
 * @param {Page} page
 * @param {string} where
 * @param {boolean} focused
 */
async function expectAnswerBoxFound(page, where, focused) {
    const { image, rectOf } = await drawn(page);
    const box = await rectOf('answerBox');
    const unit = box.width / 89; // one CSS pixel of the drill's layout, as drawn
    const x = box.left + box.width / 4;
    const middle = (box.top + box.bottom) / 2;
    const sides = [
        ['top', (/** @type {number} */ d) => image.at(x, box.top + d * unit)],
        ['bottom', (/** @type {number} */ d) => image.at(x, box.bottom - d * unit)],
        ['right', (/** @type {number} */ d) => image.at(box.right - d * unit, middle)],
    ];
    /** @type {string[]} */
    const figures = [];
    for (const [side, at] of /** @type {[string, (d: number) => Rgb][]} */ (sides)) {
        const [outside, face] = [at(-3), at(8)];
        const edge = strongest(at, 0, 2, unit, outside);
        const ring = strongest(at, 2.5, 5.5, unit, face);
        const boundary = contrastRatio(edge, outside);
        figures.push(`${side}: edge ${hex(edge)} on ${hex(outside)} ${boundary.toFixed(2)}:1`);
        assert.ok(boundary >= 3, `${where}, ${side}: the box's edge ${hex(edge)} on ${hex(outside)}, ${boundary.toFixed(2)}:1`);
        if (focused) {
            const focus = contrastRatio(ring, face);
            figures.push(`${side}: ring ${hex(ring)} on the face ${hex(face)} ${focus.toFixed(2)}:1`);
            assert.ok(focus >= 3, `${where}, ${side}: the focus ring ${hex(ring)} on ${hex(face)}, ${focus.toFixed(2)}:1`);
        }
    }
    console.log(`${where}: ${figures.join('; ')}`);
}

/**
 * A focused button: its edge against the ground outside, and its ring (around it) against the
 * same ground, at the middle of its top.
 * @param {Page} page
 * @param {string} id
 * @param {string} where
 */
async function expectButtonBoundedAndFocused(page, id, where) {
    const { image, rectOf } = await drawn(page);
    const button = await rectOf(id);
    const unit = button.width / 81;
    const x = (button.left + button.right) / 2;
    /** @param {number} d */
    const at = (d) => image.at(x, button.top + d * unit);
    const ground = at(-5);
    const [ring, edge] = [strongest(at, -4, -1, unit, ground), strongest(at, 0, 2, unit, ground)];
    const bounded = contrastRatio(edge, ground);
    const focus = contrastRatio(ring, ground);
    console.log(`${where}: ${id} edge ${hex(edge)} ${bounded.toFixed(2)}:1, ring ${hex(ring)} ${focus.toFixed(2)}:1 on ${hex(ground)}`);
    assert.ok(bounded >= 3, `${where}: ${id}'s edge ${hex(edge)} on ${hex(ground)}`);
    assert.ok(focus >= 3, `${where}: ${id}'s focus ring ${hex(ring)} on ${hex(ground)}`);
}

/**
 * A whole look, from a pose on: the box found and focused, then 判定 focused and the box
 * still found; in forced colours, every text read at 4.5:1 and more.
 * @param {Page} page
 * @param {string} where
 * @param {boolean} forced
 */
async function expectFoundAndReadable(page, where, forced) {
    await ready(page);
    await page.keyboard.press(' ');
    await expectAnswerBoxFound(page, `${where}, the box focused`, true);
    await page.keyboard.type('5');
    await page.keyboard.press('Enter');
    await expectButtonBoundedAndFocused(page, 'judgeButton', where);
    await expectAnswerBoxFound(page, `${where}, 判定 focused`, false);
    await page.keyboard.press('Enter');
    const { image, rectOf } = await drawn(page);
    writeFileSync(`${shots}/low-vision/${where.replace(/[^a-z0-9]+/gi, '-')}.png`,
        Buffer.from(await page.screenshot({})));
    for (const id of ['numberLabel', 'problemLabel', 'mark']) {
        const contrast = drawnContrast(image, await rectOf(id));
        assert.ok(contrast >= (forced ? 4.5 : 3), `${where}: ${id} reads at ${contrast.toFixed(2)}:1`);
    }
}

describe('forced colours and the normal look: the answer box found, the focus seen', () => {
    /** @type {import('playwright-core').Browser} */
    let browser;
    before(async () => { browser = await launchChromium(); });
    after(async () => { await browser?.close(); });

    for (const [look, options] of /** @type {const} */ ([
        ['Chromium', {}],
        ['Chromium, forced colours, light', { forcedColors: 'active', colorScheme: 'light' }],
        ['Chromium, forced colours, dark', { forcedColors: 'active', colorScheme: 'dark' }],
    ])) {
        test(look, async () => {
            const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, ...options });
            try {
                const page = await context.newPage();
                await page.goto(baseUrl);
                await expectFoundAndReadable(page, look, 'forcedColors' in options);
            } finally {
                await context.close();
            }
        });
    }

    // Firefox's own forced colours: "never use the page's colours", in the pupil's colours.
    for (const [look, prefs] of /** @type {const} */ ([
        ['Firefox', {}],
        ['Firefox, forced colours, light', { 'browser.display.document_color_use': 2 }],
        ['Firefox, forced colours, dark', {
            'browser.display.document_color_use': 2, 'browser.display.use_system_colors': false,
            'browser.display.background_color': '#000000', 'browser.display.foreground_color': '#ffffff',
        }],
    ])) {
        test(look, async () => {
            const e = await openFirefox(baseUrl, { prefs });
            try {
                await e.page.goto(baseUrl);
                const forced = await e.page.evaluate(() => matchMedia('(forced-colors: active)').matches);
                assert.equal(forced, 'browser.display.document_color_use' in prefs);
                await expectFoundAndReadable(e.page, look, forced);
            } finally {
                await e.close();
            }
        });
    }

    test('in forced colours the buttons look disabled until the drill is ready', async () => {
        const context = await browser.newContext({ forcedColors: 'active', serviceWorkers: 'block' });
        try {
            const look = async (/** @type {boolean} */ blocked) => {
                const page = await context.newPage();
                if (blocked) await page.route('**/drill*.js', () => {}); // never answered
                await page.goto(baseUrl, { waitUntil: 'commit' });
                await page.waitForSelector('#poseButton');
                if (!blocked) await ready(page);
                const style = await page.evaluate(() => {
                    const s = getComputedStyle(/** @type {Element} */ (document.getElementById('poseButton')));
                    return [s.color, s.borderTopColor, s.borderTopStyle];
                });
                await page.close();
                return style;
            };
            const waiting = await look(true);
            const usable = await look(false);
            assert.notEqual(waiting[0], usable[0], 'caption');
            assert.notEqual(waiting[2], usable[2], 'edge');
        } finally {
            await context.close();
        }
    });
});

/**
 * Where each text of the page is laid out, and the box it belongs to; and how far the page
 * scrolls. Runs in the page.
 */
function textPlaces() {
    const ids = ['numberLabel', 'problemLabel', 'mark', 'poseButton', 'judgeButton', 'answerBox',
        'startProblem', 'notStarting', 'updateNotice', 'retryButton'];
    /** @type {{id: string, box: DOMRect, texts: DOMRect[]}[]} */
    const places = [];
    for (const id of ids) {
        const element = /** @type {HTMLElement} */ (document.getElementById(id));
        // A control on its way out (data-leaving) is no longer seen.
        if (!element || element.hidden || 'leaving' in element.dataset
            || getComputedStyle(element).display === 'none'
            || getComputedStyle(element).visibility === 'hidden') continue;
        const texts = [];
        const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            if (!node.textContent?.trim()) continue;
            const range = document.createRange();
            range.selectNodeContents(node);
            texts.push(...range.getClientRects());
        }
        places.push({ id, box: element.getBoundingClientRect(), texts });
    }
    const html = document.documentElement;
    return {
        places: places.map((p) => ({
            id: p.id,
            box: { left: p.box.left, top: p.box.top + scrollY, right: p.box.right, bottom: p.box.bottom + scrollY },
            texts: p.texts.map((t) => ({ left: t.left, top: t.top + scrollY, right: t.right, bottom: t.bottom + scrollY })),
        })),
        scrollWidth: Math.max(html.scrollWidth, innerWidth),
        scrollHeight: Math.max(html.scrollHeight, innerHeight),
        scrolls: getComputedStyle(html).overflowY !== 'hidden',
        viewportHeight: innerHeight,
    };
}

/**
 * Every text inside its own box and inside the page as far as it scrolls; no text under
 * another control.
 * @param {ReturnType<typeof textPlaces>} laid
 * @param {string} where
 */
function expectNothingClippedOrCovered(laid, where) {
    const slack = 0.5;
    /** @typedef {{left: number, top: number, right: number, bottom: number}} Rect */
    /** @param {Rect} a @param {Rect} b */
    const inside = (a, b) => a.left >= b.left - slack && a.right <= b.right + slack
        && a.top >= b.top - slack && a.bottom <= b.bottom + slack;
    /** @param {Rect} a @param {Rect} b */
    const overlap = (a, b) => a.left < b.right - slack && b.left < a.right - slack
        && a.top < b.bottom - slack && b.top < a.bottom - slack;
    const page = { left: 0, top: 0, right: laid.scrollWidth, bottom: laid.scrollHeight };
    assert.ok(laid.places.length > 0, `${where}: nothing shown`);
    for (const { id, box, texts } of laid.places) {
        for (const text of texts) {
            assert.ok(inside(text, box), `${where}: ${id}'s text ${JSON.stringify(text)} outside its box ${JSON.stringify(box)}`);
            assert.ok(inside(text, page), `${where}: ${id}'s text outside the page`);
            if (text.bottom > laid.viewportHeight) assert.ok(laid.scrolls, `${where}: ${id}'s text out of reach`);
            for (const other of laid.places) {
                if (other.id === id || other.box === box) continue;
                // The box of a start message holds the retry button; the drill's own controls
                // never lie on one another's text.
                if (other.id === 'retryButton' || id === 'retryButton') continue;
                assert.ok(!overlap(text, other.box), `${where}: ${id}'s text runs under ${other.id}`);
            }
        }
    }
}

/** @param {Page} page */
const applyTextSpacing = (page) => page.evaluate((/** @type {string} */ css) => {
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(css);
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
}, textSpacing);

/**
 * The widest texts the drill shows, as the flow would set them: the widest problem, the
 * highest number, and the mark after a wrong answer.
 * @param {Page} page
 */
async function showWidestTexts(page) {
    await page.keyboard.press(' ');
    await page.keyboard.type('999');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await page.evaluate(() => {
        /** @param {string} id @param {string} text */
        const caption = (id, text) => {
            /** @type {HTMLElement} */ (document.querySelector(`#${id} .caption`)).textContent = text;
        };
        caption('problemLabel', '(-10)×(-10)＝');
        caption('numberLabel', '第32767問');
    });
    // The captions are fitted before the next frame is drawn.
    await page.evaluate(() => new Promise((done) => { requestAnimationFrame(() => requestAnimationFrame(done)); }));
}

describe('wider text spacing and a larger minimum font', () => {
    test('Chromium: with wider text spacing the widest problem, the highest number and the mark stay whole', async () => {
        const browser = await launchChromium();
        try {
            const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
            await page.goto(baseUrl);
            await ready(page);
            await applyTextSpacing(page);
            await showWidestTexts(page);
            await page.screenshot({ path: `${shots}/low-vision/text-spacing-chromium.png` });
            expectNothingClippedOrCovered(await page.evaluate(textPlaces), 'text spacing');
        } finally {
            await browser.close();
        }
    });

    test('Firefox: the same, with a 24 px minimum font too', async () => {
        const e = await openFirefox(baseUrl, {
            prefs: { 'font.minimum-size.ja': 24, 'font.minimum-size.x-western': 24 },
        });
        try {
            await e.page.goto(baseUrl);
            await ready(e.page);
            await applyTextSpacing(e.page);
            await showWidestTexts(e.page);
            await e.page.screenshot({ path: `${shots}/low-vision/text-spacing-firefox.png` });
            expectNothingClippedOrCovered(await e.page.evaluate(textPlaces), 'Firefox, text spacing, 24 px');
        } finally {
            await e.close();
        }
    });

    // Chromium's own setting, as the pupil sets it (chrome://settings/fonts).
    describe('Chromium with a 24 px minimum font', () => {
        const profile = mkdtempSync(join(tmpdir(), 'seifu-minimum-font-'));
        /** @type {import('playwright-core').BrowserContext} */
        let context;
        before(async () => {
            mkdirSync(join(profile, 'Default'));
            writeFileSync(join(profile, 'Default', 'Preferences'), JSON.stringify({
                webkit: { webprefs: { minimum_font_size: 24, minimum_logical_font_size: 24 } },
            }));
            // No service worker: it would answer the page's files past the routes below.
            context = await chromium.launchPersistentContext(profile, {
                executablePath: '/usr/bin/chromium', headless: true, args: chromiumFlags,
                viewport: { width: 1024, height: 768 }, serviceWorkers: 'block',
            });
        });
        after(async () => {
            await context?.close();
            rmSync(profile, { recursive: true, force: true });
        });

        test('the captions clear of the focus ring, with text spacing too', async () => {
            const page = await context.newPage();
            await page.goto(baseUrl);
            await ready(page);
            assert.equal(await page.evaluate(() => getComputedStyle(
                /** @type {Element} */ (document.getElementById('poseButton'))).fontSize), '24px',
            'the minimum font is in force');
            await applyTextSpacing(page);
            // The ring lies around the button: the caption keeps to the button's own box.
            expectNothingClippedOrCovered(await page.evaluate(textPlaces), '24 px, at the start');
            await showWidestTexts(page);
            await page.screenshot({ path: `${shots}/low-vision/minimum-font-24.png` });
            expectNothingClippedOrCovered(await page.evaluate(textPlaces), '24 px, the widest texts');
            await page.close();
        });

        for (const [reason, block] of /** @type {const} */ ([
            ['no WebAssembly', 'wasm'], ['a file that did not load', 'drill'], ['no script at all', 'all'],
        ])) {
            test(`the message for ${reason} is whole, and scrolls into view`, async () => {
                const page = await context.newPage();
                if (block === 'wasm') {
                    await page.addInitScript(() => { Reflect.deleteProperty(globalThis, 'WebAssembly'); });
                } else {
                    await page.route(block === 'all' ? /\.js$/ : '**/drill*.js', (route) => route.abort());
                }
                await page.goto(baseUrl, { waitUntil: 'commit' });
                const message = block === 'all' ? '#notStarting' : '#startProblem';
                await page.waitForFunction(shown, message, { timeout: 12000 });
                await applyTextSpacing(page);
                await page.evaluate(() => new Promise((done) => { requestAnimationFrame(() => requestAnimationFrame(done)); }));
                await page.screenshot({ path: `${shots}/low-vision/minimum-font-24-${block}.png`, fullPage: true });
                const laid = await page.evaluate(textPlaces);
                assert.ok(laid.places.some((p) => `#${p.id}` === message), `${reason}: no message shown`);
                expectNothingClippedOrCovered(laid, `24 px, ${reason}`);
                await page.close();
            });
        }
    });
});

describe('zoom', () => {
    /** @type {import('playwright-core').Browser} */
    let browser;
    before(async () => { browser = await launchChromium(); });
    after(async () => { await browser?.close(); });

    // Zooming a 1280 x 1024 screen: the page gets fewer CSS pixels, each drawn larger.
    /**
     * @param {number} zoom
     * @param {(page: import('playwright-core').Page) => Promise<void>} run
     */
    async function atZoom(zoom, run) {
        const context = await browser.newContext({
            viewport: { width: Math.round(1280 / zoom), height: Math.round(1024 / zoom) },
            deviceScaleFactor: zoom,
        });
        try {
            const page = await context.newPage();
            await page.goto(baseUrl);
            await ready(page);
            await page.keyboard.press(' ');
            await run(page);
        } finally {
            await context.close();
        }
    }

    test('the problem is never drawn smaller as the zoom grows', async () => {
        const zooms = [1, 1.25, 1.5, 1.75, 2, 2.25, 2.5, 3, 3.5, 4, 4.5, 5];
        /** @type {[number, number][]} */
        const sizes = [];
        for (const zoom of zooms) {
            await atZoom(zoom, async (page) => {
                // One problem at every step, its width as drawn in the screen's pixels (the
                // height of a line is whole CSS pixels in Chromium, too coarse a measure).
                const width = await page.evaluate(async () => {
                    const caption = /** @type {HTMLElement} */ (document.querySelector('#problemLabel .caption'));
                    caption.textContent = '(+3)×(-4)＝';
                    await new Promise((done) => { requestAnimationFrame(() => requestAnimationFrame(done)); });
                    const range = document.createRange();
                    range.selectNodeContents(caption);
                    return range.getBoundingClientRect().width;
                });
                sizes.push([zoom, width * zoom]);
            });
        }
        console.log(`the problem's width in screen pixels: ${sizes.map(([z, w]) => `${z * 100} % ${w.toFixed(1)}`).join(', ')}`);
        for (let i = 1; i < sizes.length; ++i) {
            assert.ok(sizes[i][1] >= sizes[i - 1][1] * 0.995,
                `${sizes[i][0] * 100} %: ${sizes[i][1].toFixed(1)} px, smaller than ${sizes[i - 1][1].toFixed(1)} px at ${sizes[i - 1][0] * 100} %`);
        }
    });

    for (const zoom of [1.5, 4, 5]) {
        test(`at ${zoom * 100} % the update notice covers nothing of the drill`, () => atZoom(zoom, async (page) => {
            await page.evaluate(() => { /** @type {HTMLElement} */ (document.getElementById('updateNotice')).hidden = false; });
            await page.evaluate(() => new Promise((done) => { requestAnimationFrame(() => requestAnimationFrame(done)); }));
            await page.screenshot({ path: `${shots}/low-vision/notice-${zoom * 100}.png`, fullPage: true });
            const boxes = await page.evaluate(() => ['updateNotice', 'banner', 'numberLabel', 'judgeButton',
                'problemLabel', 'answerBox', 'mark', 'creditStrip'].map((id) => {
                const r = /** @type {HTMLElement} */ (document.getElementById(id)).getBoundingClientRect();
                return { id, left: r.left, top: r.top + scrollY, right: r.right, bottom: r.bottom + scrollY };
            }));
            const [notice, ...drill] = boxes;
            for (const control of drill) {
                const covered = notice.left < control.right && control.left < notice.right
                    && notice.top < control.bottom && control.top < notice.bottom;
                assert.ok(!covered, `the notice covers ${control.id}`);
            }
            expectNothingClippedOrCovered(await page.evaluate(textPlaces), `the notice at ${zoom * 100} %`);
        }));
    }
});
