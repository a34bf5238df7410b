// The browser edition as a pupil uses it, in Chromium and in WebKit: a table of scenarios,
// each run in every engine that can play it. Serves the built page itself.
//   SEIFU_WWW=build-web/www node --test   (WebKit needs an X server: run under xvfb-run)
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { serve } from '../../serve.mjs';
import { existsSync } from 'node:fs';
import { openChromium, openFirefox, openWebKit, until } from './engines.mjs';

const www = process.env.SEIFU_WWW ?? new URL('../../../build-web/www', import.meta.url).pathname;
const shots = process.env.SEIFU_SCREENSHOTS ?? `${www}/../screenshots`;

// The product of a problem as the pupil reads it, such as "(+3)×(-4)＝".
function productOf(problem) {
    const factors = [...problem.matchAll(/\(([+-]\d+)\)|0/g)]
        .map((m) => (m[1] === undefined ? 0 : Number(m[1])));
    assert.equal(factors.length, 2, problem);
    return factors[0] * factors[1];
}
const fullWidth = (text) => [...text]
    .map((c) => (c === '-' ? '－' : String.fromCharCode(c.charCodeAt(0) + 0xFEE0))).join('');

const rowShown = ['Command2', 'Text1', 'Label2', 'Label3', 'Label4', 'Label5'];

async function pose(e) {
    await e.press('Space');
    const s = await e.state();
    assert.equal(s.focus, 'Text1');
    return s;
}
async function answerRight(e) {
    const s = await e.state();
    await e.type(String(productOf(s.problem)));
    await e.press('Enter');
    await e.press('Enter');
    assert.equal((await e.state()).mark, '○');
}

const scenarios = [
    ['a whole cycle by keyboard', async (e) => {
        let s = await e.state();
        assert.deepEqual([s.focus, s.number, s.visible], ['Command1', '第0問', ['Command1']]);
        s = await pose(e);
        assert.equal(s.number, '第1問');
        assert.deepEqual([...s.visible].sort(), [...rowShown].sort());
        assert.equal(s.announcement, `第1問 ${s.problem}`);
        const answer = String(productOf(s.problem));
        await e.type(answer);
        await e.press('Enter');
        s = await e.state();
        assert.deepEqual([s.focus, s.mark, s.box], ['Command2', '', answer], 'Enter hands over');
        await e.press('Enter');
        s = await e.state();
        assert.deepEqual([s.mark, s.markName, s.focus, s.box], ['○', '正解', 'Command1', answer]);
        assert.equal(s.announcement, '正解');
        assert.ok(!s.visible.includes('Command2') && s.visible.includes('Command1'));
        await e.press('Enter');
        s = await e.state();
        assert.deepEqual([s.number, s.mark, s.box, s.focus], ['第2問', '', '', 'Text1']);
    }],
    ['a whole cycle by mouse', async (e) => {
        await e.click('Command1');
        let s = await e.state();
        assert.deepEqual([s.number, s.focus], ['第1問', 'Text1']);
        await e.type(String(productOf(s.problem)));
        await e.click('Command2');
        s = await e.state();
        assert.deepEqual([s.mark, s.focus], ['○', 'Command1']);
        await e.click('Command1');
        assert.equal((await e.state()).number, '第2問');
    }],
    ['a whole cycle by touch', async (e) => {
        await e.tap('Command1');
        let s = await e.state();
        assert.deepEqual([s.number, s.focus], ['第1問', 'Text1']);
        await e.insert(String(productOf(s.problem)));
        await e.tap('Command2');
        s = await e.state();
        assert.deepEqual([s.mark, s.focus], ['○', 'Command1']);
    }, 'tap'],
    ['a wrong answer is marked, emptied and asked again', async (e) => {
        let s = await pose(e);
        await e.type(String(productOf(s.problem) + 1));
        await e.press('Enter');
        await e.press('Enter');
        s = await e.state();
        assert.deepEqual([s.mark, s.markName, s.box, s.focus, s.number],
            ['×', '不正解', '', 'Text1', '第1問']);
        assert.ok(!s.visible.includes('Command1'), '出題 stays hidden');
        assert.equal(s.announcement, '不正解。もう一度、答えを入力してください');
    }],
    ['an empty box: Enter does nothing, 判定 asks', async (e) => {
        await pose(e);
        await e.press('Enter');
        let s = await e.state();
        assert.deepEqual([s.focus, s.mark], ['Text1', '']);
        await e.press('Tab');
        assert.equal((await e.state()).focus, 'Command2');
        await e.press('Space');
        s = await e.state();
        assert.deepEqual([s.mark, s.focus], ['？', 'Text1']);
        assert.equal(s.announcement, '答えが入っていません。答えを入力してください');
    }],
    ['"1000" is held in the box and emptied', async (e) => {
        await pose(e);
        await e.type('1000');
        await e.press('Enter');
        const s = await e.state();
        assert.deepEqual([s.focus, s.box, s.mark], ['Text1', '', '']);
    }],
    ['"-5000" goes to 判定 and is wrong', async (e) => {
        await pose(e);
        await e.type('-5000');
        await e.press('Enter');
        assert.equal((await e.state()).focus, 'Command2');
        await e.press('Enter');
        assert.equal((await e.state()).mark, '×');
    }],
    ['Tab back into the box empties it, and Tab goes round', async (e) => {
        await pose(e);
        await e.type('12');
        await e.press('Tab');
        assert.equal((await e.state()).focus, 'Command2');
        await e.press('Tab');
        let s = await e.state();
        assert.deepEqual([s.focus, s.box], ['Text1', ''], 'round to the box, emptied');
        await e.press('Shift+Tab');
        assert.equal((await e.state()).focus, 'Command2');
        await answerRightFromButton(e);
        s = await e.state();
        assert.equal(s.focus, 'Command1');
        await e.press('Tab');
        await e.press('Tab');
        assert.equal((await e.state()).focus, 'Command1', '判定 is hidden and skipped');
    }],
    ['a switch to another tab keeps what was typed', async (e) => {
        await pose(e);
        await e.type('12');
        await e.switchAwayAndBack();
        let s = await e.state();
        assert.deepEqual([s.box, s.focus], ['12', 'Text1']);
        await e.press('Enter');
        s = await e.state();
        assert.deepEqual([s.box, s.focus], ['12', 'Command2']);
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
        assert.deepEqual([s.box, s.focus, s.mark], [typed, 'Text1', '']);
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
        assert.deepEqual([after.mark, after.number, after.focus], ['○', '第1問', 'Command1']);
    }, 'holdEnter'],
    ['the counter goes on over many poses', async (e) => {
        for (let i = 0; i < 25; ++i) {
            await pose(e);
            await answerRight(e);
        }
        assert.equal((await e.state()).number, '第25問');
    }],
    ['tap targets are at least 44 CSS pixels on a tablet', async (e) => {
        for (const id of ['Command1']) {
            const r = await e.rect(id);
            assert.ok(r.height >= 44 && r.width >= 44, `${id} ${r.width}x${r.height}`);
        }
        await pose(e);
        for (const id of ['Command2', 'Text1']) {
            const r = await e.rect(id);
            assert.ok(r.height >= 44 && r.width >= 44, `${id} ${r.width}x${r.height}`);
        }
    }],
];

async function answerRightFromButton(e) {
    // With the focus on 判定 and the box emptied: back in, answer, judge.
    await e.press('Shift+Tab');
    const s = await e.state();
    await e.type(String(productOf(s.problem)));
    await e.press('Tab');
    await e.press('Space');
    assert.equal((await e.state()).mark, '○');
}

const engines = [['chromium', openChromium]];
if (process.env.DISPLAY) engines.push(['webkit', openWebKit]);
if (existsSync('/usr/bin/firefox-esr')) engines.push(['firefox', openFirefox]);

let server;
let baseUrl;
before(async () => {
    server = await serve(www);
    baseUrl = `http://127.0.0.1:${server.address().port}/`;
    await mkdir(shots, { recursive: true });
});
after(() => server.close());

for (const [engineName, open] of engines) {
    describe(engineName, () => {
        let e;
        before(async () => { e = await open(baseUrl); });
        after(async () => { await e?.close(); });

        for (const [name, run, needs] of scenarios) {
            test(name, async (t) => {
                if (needs && !e[needs]) {
                    t.skip(`${engineName} has no ${needs} here`);
                    return;
                }
                await e.open();
                await run(e);
            });
        }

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

// A Chromium of its own for one test.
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
        await e.page.route('**/drill.wasm', (route) => route.abort());
        await e.page.goto(baseUrl);
        await sleep(500);
        const before = await e.state();
        assert.equal(before.ready, false);
        assert.equal(await e.page.evaluate(() => document.getElementById('Command1').disabled),
            true);
        await e.page.click('#Command1', { force: true });
        const after = await e.state();
        assert.deepEqual([after.number, after.visible], ['', ['Command1']]);
    }));

    test('the box is named by the problem and the mark by its word', () => inChromium(async (e) => {
        await e.open();
        const s = await pose(e);
        assert.equal(await e.page.getByRole('textbox', { name: s.problem, exact: true }).count(),
            1);
        await e.type(String(productOf(s.problem) + 1));
        await e.press('Enter');
        await e.press('Enter');
        assert.equal(await e.page.getByRole('img', { name: '不正解', exact: true }).count(), 1);
        assert.equal((await e.page.getByRole('status').textContent()).trim(),
            '不正解。もう一度、答えを入力してください');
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

describe('chromium, installed and offline', () => {
    test('the page starts with no network after the first visit, and asks for nothing '
        + 'once loaded', () => inChromium(async (e) => {
        await e.open();
        await e.page.evaluate(() => navigator.serviceWorker.ready);
        await e.open(); // now under the service worker
        await until(() => e.page.evaluate(() => !!navigator.serviceWorker.controller),
            'the service worker');
        const loaded = e.requests.length;
        await pose(e);
        await answerRight(e);
        assert.equal(e.requests.length, loaded, e.requests.slice(loaded).join(', '));

        await e.context.setOffline(true);
        await e.open();
        await pose(e);
        await answerRight(e);
    }));
});
