// The browser edition as a pupil uses it, in Chromium, WebKit and Firefox: a table of
// scenarios, each run in every engine that can play it. Serves the built page itself.
//   SEIFU_WWW=build-web/www node --test   (WebKit needs an X server: run under xvfb-run)
import assert from 'node:assert/strict';
import {
    chmodSync, cpSync, existsSync, mkdtempSync, readdirSync, rmSync, symlinkSync, writeFileSync,
} from 'node:fs';
import { mkdir } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { serve } from '../../serve.mjs';
import { openChromium, openFirefox, openWebKit } from './engines.mjs';
import { get, startApache, startNginx } from './web-servers.mjs';
import { answerInTheBox, fullWidth, productOf, spokenFormOf } from './page-state.mjs';

/** @typedef {import('./engines.mjs').Engine} Engine */
// An engine as a scenario gets it: one that can play whatever the scenario needs.
/** @typedef {{[K in keyof Engine]-?: NonNullable<Engine[K]>}} Playing */

const www = process.env.SEIFU_WWW ?? new URL('../../../build-web/www', import.meta.url).pathname;
const shots = process.env.SEIFU_SCREENSHOTS ?? `${www}/../screenshots`;

const rowShown = ['judgeButton', 'answerBox', 'numberLabel', 'problemLabel', 'mark', 'band'];

/** @param {Engine} e */
async function pose(e) {
    await e.press('Space');
    const s = await e.state();
    assert.equal(s.focus, 'answerBox');
    return s;
}
/** @param {Engine} e */
async function answerRight(e) {
    const s = await e.state();
    await e.type(String(productOf(s.problem)));
    await e.press('Enter');
    await e.press('Enter');
    assert.equal((await e.state()).mark, '○');
}

/**
 * Each scenario: its name, what it does, and what it needs of an engine beyond the basics.
 * @type {[string, (e: Playing) => Promise<void>, (keyof Engine)?][]}
 */
const scenarios = [
    ['a whole cycle by keyboard', async (e) => {
        let s = await e.state();
        assert.deepEqual([s.focus, s.number, s.visible], ['poseButton', '第0問', ['poseButton']]);
        s = await pose(e);
        assert.equal(s.number, '第1問');
        assert.deepEqual([...s.visible].sort(), [...rowShown].sort());
        assert.equal(s.announcement, `だい1もん ${spokenFormOf(s.problem)}`);
        const answer = String(productOf(s.problem));
        await e.type(answer);
        await e.press('Enter');
        s = await e.state();
        assert.deepEqual([s.focus, s.mark, s.box], ['judgeButton', '', answer], 'Enter hands over');
        await e.press('Enter');
        s = await e.state();
        assert.deepEqual([s.mark, s.markName, s.focus, s.box], ['○', 'せいかい', 'poseButton', answer]);
        assert.equal(s.announcement, 'せいかい');
        assert.ok(!s.visible.includes('judgeButton') && s.visible.includes('poseButton'));
        await e.press('Enter');
        s = await e.state();
        assert.deepEqual([s.number, s.mark, s.box, s.focus], ['第2問', '', '', 'answerBox']);
    }],
    ['a whole cycle by mouse', async (e) => {
        await e.click('poseButton');
        let s = await e.state();
        assert.deepEqual([s.number, s.focus], ['第1問', 'answerBox']);
        await e.type(String(productOf(s.problem)));
        await e.click('judgeButton');
        s = await e.state();
        assert.deepEqual([s.mark, s.focus], ['○', 'poseButton']);
        await e.click('poseButton');
        assert.equal((await e.state()).number, '第2問');
    }],
    ['on a computer with a mouse: no keypad, and the window where it always was', async (e) => {
        await pose(e);
        const s = await e.state();
        assert.equal(s.keypad, false);
        const placed = await e.run(() => {
            const r = /** @type {HTMLElement} */ (document.getElementById('drillWindow')).getBoundingClientRect();
            const scale = Math.min(innerWidth / 416, innerHeight / 207);
            return {
                inputMode: /** @type {HTMLInputElement} */ (document.getElementById('answerBox')).inputMode,
                window: [r.left, r.top, r.width, r.height].map(Math.round),
                fitted: [(innerWidth - 416 * scale) / 2, (innerHeight - 207 * scale) / 2,
                    416 * scale, 207 * scale].map(Math.round),
            };
        });
        assert.equal(placed.inputMode, 'text', 'the device\'s own keyboard, where it has one');
        assert.deepEqual(placed.window, placed.fitted, 'the window fills the screen, centred');
    }],
    ['every character of an answer is seen, with an input method on or not', async (e) => {
        for (const answer of ['-100', '99999', '−１２', 'ー１００', '１００', '－９９']) {
            await e.open();
            await pose(e);
            await e.insert(answer);
            const drawn = await e.run(answerInTheBox);
            assert.equal(drawn.text, answer);
            assert.ok(drawn.width <= drawn.room && drawn.scrolled === 0,
                `${answer}: ${drawn.width} px of text at ${drawn.fontSize} px in ${drawn.room} px, scrolled ${drawn.scrolled}`);
        }
    }],
    ['a wrong answer is marked, emptied and asked again', async (e) => {
        let s = await pose(e);
        await e.type(String(productOf(s.problem) + 1));
        await e.press('Enter');
        await e.press('Enter');
        s = await e.state();
        assert.deepEqual([s.mark, s.markName, s.box, s.focus, s.number],
            ['×', 'ふせいかい', '', 'answerBox', '第1問']);
        assert.ok(!s.visible.includes('poseButton'), '出題 stays hidden');
        assert.equal(s.announcement, 'ふせいかい もう いちど こたえを にゅうりょく してください');
    }],
    ['an empty box: Enter does nothing, 判定 asks', async (e) => {
        await pose(e);
        await e.press('Enter');
        let s = await e.state();
        assert.deepEqual([s.focus, s.mark], ['answerBox', '']);
        await e.press('Tab');
        assert.equal((await e.state()).focus, 'judgeButton');
        await e.press('Space');
        s = await e.state();
        assert.deepEqual([s.mark, s.focus], ['？', 'answerBox']);
        assert.equal(s.announcement, 'こたえが はいっていません こたえを にゅうりょく してください');
    }],
    ['"1000" is held in the box and emptied', async (e) => {
        await pose(e);
        await e.type('1000');
        await e.press('Enter');
        const s = await e.state();
        assert.deepEqual([s.focus, s.box, s.mark], ['answerBox', '', '']);
    }],
    ['"-5000" goes to 判定 and is wrong', async (e) => {
        await pose(e);
        await e.type('-5000');
        await e.press('Enter');
        assert.equal((await e.state()).focus, 'judgeButton');
        await e.press('Enter');
        assert.equal((await e.state()).mark, '×');
    }],
    ['Tab back into the box empties it, and Tab goes round', async (e) => {
        await pose(e);
        await e.type('12');
        await e.press('Tab');
        assert.equal((await e.state()).focus, 'judgeButton');
        await e.press('Tab');
        let s = await e.state();
        assert.deepEqual([s.focus, s.box], ['answerBox', ''], 'round to the box, emptied');
        await e.press('Shift+Tab');
        assert.equal((await e.state()).focus, 'judgeButton');
        await answerRightFromButton(e);
        s = await e.state();
        assert.equal(s.focus, 'poseButton');
        await e.press('Tab');
        await e.press('Tab');
        assert.equal((await e.state()).focus, 'poseButton', '判定 is hidden and skipped');
    }],
    ['a switch to another tab keeps what was typed', async (e) => {
        await pose(e);
        await e.type('12');
        await e.switchAwayAndBack();
        let s = await e.state();
        assert.deepEqual([s.box, s.focus], ['12', 'answerBox']);
        await e.press('Enter');
        s = await e.state();
        assert.deepEqual([s.box, s.focus], ['12', 'judgeButton']);
    }, 'switchAwayAndBack'],
    ['a full-width answer reads right', async (e) => {
        const s = await pose(e);
        await e.insert(fullWidth(String(productOf(s.problem))));
        await e.press('Enter');
        await e.press('Enter');
        assert.equal((await e.state()).mark, '○');
    }],
    ['the Enter that confirms an input method\'s text is not the answer\'s', async (e) => {
        let s = await pose(e);
        const typed = fullWidth(String(productOf(s.problem))).replace('－', 'ー');
        await e.composeAndConfirm(typed);
        s = await e.state();
        assert.deepEqual([s.box, s.focus, s.mark], [typed, 'answerBox', '']);
        await e.press('Enter');
        await e.press('Enter');
        assert.equal((await e.state()).mark, '○');
    }, 'composeAndConfirm'],
    ['a held Enter presses a button once', async (e) => {
        const s = await pose(e);
        await e.type(String(productOf(s.problem)));
        await e.press('Enter');
        await e.holdEnter();
        const after = await e.state();
        assert.deepEqual([after.mark, after.number, after.focus], ['○', '第1問', 'poseButton']);
    }, 'holdEnter'],
    ['the counter goes on over many poses', async (e) => {
        for (let i = 0; i < 25; ++i) {
            await pose(e);
            await answerRight(e);
        }
        assert.equal((await e.state()).number, '第25問');
    }],
    ['tap targets are at least 44 CSS pixels on a tablet', async (e) => {
        for (const id of ['poseButton']) {
            const r = await e.rect(id);
            assert.ok(r.height >= 44 && r.width >= 44, `${id} ${r.width}x${r.height}`);
        }
        await pose(e);
        for (const id of ['judgeButton', 'answerBox']) {
            const r = await e.rect(id);
            assert.ok(r.height >= 44 && r.width >= 44, `${id} ${r.width}x${r.height}`);
        }
    }],
];

/** @param {Engine} e */
async function answerRightFromButton(e) {
    // With the focus on 判定 and the box emptied: back in, answer, judge.
    await e.press('Shift+Tab');
    const s = await e.state();
    await e.type(String(productOf(s.problem)));
    await e.press('Tab');
    await e.press('Space');
    assert.equal((await e.state()).mark, '○');
}

/** @type {[string, (baseUrl: string) => Promise<Engine>][]} */
const engines = [['chromium', openChromium]];
if (process.env.DISPLAY) engines.push(['webkit', openWebKit]);
if (existsSync('/usr/bin/firefox-esr')) engines.push(['firefox', openFirefox]);

/** @type {import('node:http').Server} */
let server;
/** @type {string} */
let baseUrl;
before(async () => {
    server = await serve(www);
    const { port } = /** @type {import('node:net').AddressInfo} */ (server.address());
    baseUrl = `http://127.0.0.1:${port}/`;
    await mkdir(shots, { recursive: true });
});
after(() => server.close());

/**
 * Plays every scenario in an engine, skipping those it cannot play.
 * @param {string} engineName
 * @param {() => Playing} engine  the engine, once the suite's before() has opened it
 */
function playScenarios(engineName, engine) {
    for (const [name, run, needs] of scenarios) {
        test(name, async (t) => {
            const e = engine();
            if (needs && !e[needs]) {
                t.skip(`${engineName} has no ${needs} here`);
                return;
            }
            await e.open();
            await run(e);
        });
    }
}

for (const [engineName, open] of engines) {
    describe(engineName, () => {
        /** @type {Playing} */
        let e;
        before(async () => { e = /** @type {Playing} */ (await open(baseUrl)); });
        after(async () => { await e?.close(); });

        playScenarios(engineName, () => e);

        test('the page as a pupil sees it', async () => {
            await e.open();
            const s = await pose(e);
            await e.type(String(productOf(s.problem) + 1));
            await e.press('Enter');
            await e.press('Enter');
            await sleep(100);
            await e.screenshot(`${shots}/page-${engineName}.png`);
        });
    });
}

/**
 * A Chromium of its own for one test.
 * @param {(e: import('./engines.mjs').ChromiumEngine) => Promise<void>} run
 */
async function inChromium(run) {
    const e = await openChromium(baseUrl);
    try {
        await run(e);
    } finally {
        await e.close();
    }
}

describe('chromium, before the module, for screen readers and installing', () => {
    test('the buttons do nothing until the drill has loaded', () => inChromium(async (e) => {
        await e.page.route('**/drill.*.js', () => {}); // never answered, nor the load event
        await e.page.goto(baseUrl, { waitUntil: 'commit' });
        await sleep(500);
        const before = await e.state();
        assert.equal(before.ready, false);
        assert.equal(await e.page.isDisabled('#poseButton'), true);
        await e.page.click('#poseButton', { force: true });
        const after = await e.state();
        assert.deepEqual([after.number, after.visible], ['', ['poseButton']]);
    }));

    test('the box, the problem and the mark are named in words, and the verdict alerted',
        () => inChromium(async (e) => {
            await e.open();
            const s = await pose(e);
            // The problem is heard once, from the announcement: the box has a short name.
            assert.equal(await e.page.getByRole('textbox', { name: 'こたえ', exact: true }).count(),
                1);
            assert.equal(await e.page.getByRole('img', { name: spokenFormOf(s.problem), exact: true })
                .count(), 1);
            await e.type(String(productOf(s.problem) + 1));
            await e.press('Enter');
            await e.press('Enter');
            assert.equal(await e.page.getByRole('img', { name: 'ふせいかい', exact: true }).count(), 1);
            assert.equal(await e.page.getByRole('alert').count(), 1, 'one announcement at a time');
            assert.equal((await e.page.getByRole('alert').textContent())?.replace(/\u200b$/, ''),
                'ふせいかい もう いちど こたえを にゅうりょく してください');
        }));

    test('the page can be installed to the home screen', () => inChromium(async (e) => {
        await e.open();
        const cdp = await e.context.newCDPSession(e.page);
        const manifest = await cdp.send('Page.getAppManifest');
        assert.deepEqual(manifest.errors, []);
        const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
        // Playwright's contexts are incognito, where nothing installs; nothing else may stop it.
        const blocking = installabilityErrors.filter((error) => error.errorId !== 'in-incognito');
        assert.deepEqual(blocking, []);
    }));
});

/**
 * Taps the page's own keys for the text: digits, "-", and "⌫" for the key that deletes.
 * @param {import('./engines.mjs').ChromiumEngine} e
 * @param {string} text
 */
async function tapKeys(e, text) {
    for (const c of text) await e.page.tap(`#keypad [data-key="${c === '⌫' ? 'delete' : c}"]`);
}

describe('chromium on a tablet with no mouse: the page\'s own keys', () => {
    /** @type {import('./engines.mjs').ChromiumEngine} */
    let e;
    before(async () => { e = await openChromium(baseUrl, { viewport: { width: 768, height: 1024 }, touch: true }); });
    after(async () => { await e?.close(); });
    const tap = (/** @type {string} */ id) => e.page.tap(`#${id}`);

    test('twelve keys, named for a screen reader, that type only into the box', async () => {
        await e.open();
        const keypad = e.page.getByRole('region', { name: 'こたえを いれる キー' });
        const names = await keypad.getByRole('button').evaluateAll((keys) => keys.map((key) =>
            key.getAttribute('aria-label') ?? key.textContent));
        assert.deepEqual(names, ['1', '2', '3', '4', '5', '6', '7', '8', '9', 'マイナス', '0', 'けす']);
        assert.equal(await keypad.getByRole('button', { disabled: true }).count(), 12,
            'before 出題 there is nowhere to type');
        await tap('poseButton');
        assert.equal(await keypad.getByRole('button', { disabled: true }).count(), 0);
        // The device's own keyboard stays down while the page's keys are there.
        assert.equal(await e.run(() => /** @type {HTMLInputElement} */ (document.getElementById('answerBox')).inputMode), 'none');
    });

    test('出題, the product tapped (with its minus), 判定: ○', async () => {
        await e.open();
        let s;
        // Until a problem with a negative product comes, each is answered with the keys too.
        for (let i = 0; i < 30; ++i) {
            await tap('poseButton');
            s = await e.state();
            const product = productOf(s.problem);
            await tapKeys(e, String(product));
            s = await e.state();
            assert.deepEqual([s.box, s.focus], [String(product), 'answerBox'], 'the keys leave the focus in the box');
            await tap('judgeButton');
            s = await e.state();
            assert.deepEqual([s.mark, s.focus], ['○', 'poseButton']);
            if (product < 0) return;
        }
        assert.fail('no problem with a negative product came');
    });

    test('a wrong product, deleted with the keys, then the right one: ○', async () => {
        await e.open();
        await tap('poseButton');
        const product = productOf((await e.state()).problem);
        const wrong = String(product - 11);
        await tapKeys(e, wrong);
        assert.equal((await e.state()).box, wrong);
        await tapKeys(e, '⌫'.repeat(wrong.length));
        assert.equal((await e.state()).box, '');
        await tapKeys(e, String(product));
        await tap('judgeButton');
        assert.equal((await e.state()).mark, '○');
    });

    test('"1000" tapped is held in the box and emptied; a wrong answer is marked', async () => {
        await e.open();
        await tap('poseButton');
        await tapKeys(e, '1000');
        await tap('judgeButton');
        let s = await e.state();
        // The box takes the focus back, emptied; the tap still reaches 判定, which finds the
        // box empty.
        assert.deepEqual([s.box, s.focus, s.mark], ['', 'answerBox', '？']);
        await tapKeys(e, String(productOf(s.problem) + 1));
        await tap('judgeButton');
        s = await e.state();
        assert.deepEqual([s.mark, s.box, s.focus], ['×', '', 'answerBox']);
    });

    test('a keyboard plugged in still types into the box, and Enter still hands over', async () => {
        await e.open();
        await tap('poseButton');
        const product = String(productOf((await e.state()).problem));
        await e.type(product);
        await e.press('Enter');
        let s = await e.state();
        assert.deepEqual([s.box, s.focus], [product, 'judgeButton']);
        await e.press('Enter');
        s = await e.state();
        assert.equal(s.mark, '○');
        await e.screenshot(`${shots}/keypad-tablet.png`);
    });
});

describe('chromium, installed and offline', () => {
    test('the page starts with no network after the first visit, and asks for nothing '
        + 'once loaded', () => inChromium(async (e) => {
        await e.open();
        await e.page.evaluate(() => navigator.serviceWorker.ready);
        await e.open(); // now under the service worker
        await e.page.waitForFunction(() => !!navigator.serviceWorker.controller);
        const loaded = e.requests.length;
        await pose(e);
        await answerRight(e);
        assert.equal(e.requests.length, loaded, e.requests.slice(loaded).join(', '));

        await e.context.setOffline(true);
        await e.open();
        await pose(e);
        await answerRight(e);
        // The teachers' page is kept too.
        await e.page.goto(`${baseUrl}teacher.html`);
        await e.page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
        assert.equal(await e.page.textContent('#drillAddress'), baseUrl);
    }));
});

// A school's server: Debian's nginx and Apache with the configurations the project ships,
// each serving a copy of the page beside a hidden file and a link out of the folder.
for (const [serverName, start] of /** @type {const} */ ([['nginx', startNginx], ['Apache', startApache]])) {
    describe(`chromium, the page served by ${serverName} with the shipped configuration`, () => {
        const copy = mkdtempSync(join(tmpdir(), 'seifu-www-'));
        /** @type {{baseUrl: string, stop: () => Promise<void>}} */
        let server;
        /** @type {Playing} */
        let e;
        before(async () => {
            cpSync(www, copy, { recursive: true });
            chmodSync(copy, 0o755);
            writeFileSync(join(copy, '.hidden'), 'not for pupils\n');
            symlinkSync('/etc/passwd', join(copy, 'passwd'));
            server = await start(copy);
            e = /** @type {Playing} */ (await openChromium(server.baseUrl));
        });
        after(async () => {
            await e?.close();
            await server?.stop();
            rmSync(copy, { recursive: true, force: true });
        });

        playScenarios(`chromium under ${serverName}`, () => e);

        test('the page\'s headers, and nothing else answered', async () => {
            const base = server.baseUrl;
            const page = await fetch(base);
            const policy = page.headers.get('content-security-policy');
            const own = /http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(await page.text())?.[1];
            assert.equal(policy, `${own}; frame-ancestors 'none'`);
            assert.equal(page.headers.get('x-content-type-options'), 'nosniff');
            assert.equal(page.headers.get('referrer-policy'), 'no-referrer');
            assert.equal(page.headers.get('cache-control'), 'no-cache');
            const etag = page.headers.get('etag');
            assert.ok(etag && page.headers.get('last-modified'));
            assert.equal((await get(base, { 'If-None-Match': etag, 'Accept-Encoding': 'gzip' })).status, 304);
            const names = readdirSync(www);
            /** @param {RegExp} pattern */
            const named = (pattern) => /** @type {string} */ (names.find((n) => pattern.test(n)));
            for (const [file, type, cache] of [
                [named(/^drill\.[0-9a-f]{16}\.js$/), 'javascript', 'public, max-age=31536000, immutable'],
                [named(/^start-problem\.[0-9a-f]{16}\.js$/), 'javascript', 'public, max-age=31536000, immutable'],
                ['manifest.webmanifest', 'application/manifest+json', 'no-cache'],
                ['sw.js', 'javascript', 'no-store']]) {
                const reply = await get(base + file, { 'Accept-Encoding': 'gzip' });
                assert.ok(String(reply.headers['content-type']).includes(type), `${file}: ${reply.headers['content-type']}`);
                assert.equal(reply.headers['content-encoding'], 'gzip', file);
                // Named by its content, a file never changes; the others are asked after each
                // time, and the service worker's script is never kept.
                assert.equal(reply.headers['cache-control'], cache, file);
            }
            for (const path of ['passwd', '.hidden', 'nothing-here']) {
                const { status } = await fetch(base + path);
                assert.ok(status === 404 || status === 403, `${path}: ${status}`);
            }
            for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS']) {
                assert.equal((await fetch(base, { method })).status, 405, method);
            }
        });
    });
}
