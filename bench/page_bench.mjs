// The browser edition's figures, printed as Markdown: bytes of what the page loads, time from
// navigation to a usable 「出題」 over cold loads (also with the CPU slowed 4×, as on a low-end
// Chromebook) beside the same for a page with one button and one small module (bench/floor),
// memory, and a long soak in the page. A benchmark: nothing here passes or fails.
//   node bench/page_bench.mjs WWW_FOLDER [COLD_LOADS] [SOAK_CYCLES]
import { readdirSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { serve } from '../web/serve.mjs';
import { launchChromium } from '../web/tests/browser/engines.mjs';
import { productOf } from '../web/tests/browser/page-state.mjs';

const www = process.argv[2];
const coldLoads = Number(process.argv[3] ?? 30);
const soakCycles = Number(process.argv[4] ?? 40000);

const kib = (bytes) => (bytes / 1024).toFixed(1);
const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
};

// A file of the page by the name it has before the build names it by its content
// ("drill.js" is served as "drill.3f9a0c2b7e41d5a8.js").
const built = (name) => {
    const dot = name.lastIndexOf('.');
    const named = new RegExp(`^${name.slice(0, dot)}\\.[0-9a-f]{16}\\${name.slice(dot)}$`);
    return readdirSync(www).find((file) => file === name || named.test(file));
};

function sizes() {
    const groups = [
        ['the drill: its WebAssembly inside its JavaScript', ['drill.js']],
        ['the page\'s JavaScript', ['drill-page.js', 'start-problem.js', 'sw.js']],
        ['HTML, CSS and manifest', ['index.html', 'drill.css', 'manifest.webmanifest']],
        ['pictures', ['title_banner@2x.gif', 'credit_strip@2x.gif', 'icon.svg']],
    ];
    const rows = [];
    let codeGzip = 0;
    for (const [what, files] of groups) {
        let raw = 0;
        let gz = 0;
        for (const file of files) {
            const bytes = readFileSync(`${www}/${built(file)}`);
            raw += bytes.length;
            gz += gzipSync(bytes, { level: 9 }).length;
        }
        if (what !== 'pictures') codeGzip += gz;
        rows.push(`| ${what} | ${files.join(', ')} | ${kib(raw)} | ${kib(gz)} |`);
    }
    return { rows, codeGzip };
}


// A cold load: a new browser context each time, so nothing is cached and no service worker
// answers. The time is the page's own, from navigation to the mark set once 出題 works.
async function coldLoad(browser, url, throttle) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    // Nothing is asked of the page until it has settled: a poll would run on its main thread
    // and be counted in the time.
    await page.goto(url);
    await new Promise((settled) => { setTimeout(settled, 1000 * throttle); });
    const ready = await page.evaluate(() => performance.getEntriesByName('drill-ready')[0].startTime);
    await context.close();
    return ready;
}

async function heapAfterGarbageCollection(cdp, page) {
    await cdp.send('HeapProfiler.collectGarbage');
    return page.evaluate(() => performance.memory.usedJSHeapSize);
}

// Runs in the page: n cycles, returning the number and the mark the last one left.
function cyclesInPage(n, product) {
    const $ = (id) => document.getElementById(id);
    const enter = () => $('answerBox').dispatchEvent(
        new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    for (let i = 0; i < n; ++i) {
        $('poseButton').click();
        const right = product($('problemLabel').textContent);
        $('answerBox').value = String(right + 1);
        enter();
        $('judgeButton').click();
        $('answerBox').value = String(right);
        enter();
        $('judgeButton').click();
    }
    return [$('numberLabel').textContent, $('mark').textContent];
}

// Whole cycles through the page's own handlers and the WebAssembly flow: pose, a wrong answer,
// then the right one, each by the events a pupil's keys and clicks raise.
async function soak(browser, url) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await page.goto(url);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    // The cycles run in the page, with the tests' own reading of a problem's product.
    const run = (cycles) => page.evaluate(`(${cyclesInPage})(${cycles}, ${productOf})`);
    const started = Date.now();
    await run(soakCycles / 4);
    const heapAtQuarter = await heapAfterGarbageCollection(cdp, page);
    const [number, mark] = await run(soakCycles - soakCycles / 4);
    const heapAtEnd = await heapAfterGarbageCollection(cdp, page);
    const seconds = (Date.now() - started) / 1000;
    await context.close();
    return { number, mark, heapAtQuarter, heapAtEnd, seconds };
}

const server = await serve(www);
const url = `http://127.0.0.1:${server.address().port}/`;
const floorServer = await serve(fileURLToPath(new URL('floor/', import.meta.url)));
const floorUrl = `http://127.0.0.1:${floorServer.address().port}/`;
const browser = await launchChromium(['--enable-precise-memory-info']);
const version = browser.version();

const { rows, codeGzip } = sizes();
// The drill and the floor load in turn, so that whatever else the machine does falls on both.
const loads = {};
const floorLoads = {};
for (const throttle of [1, 4]) {
    loads[throttle] = [];
    floorLoads[throttle] = [];
    for (let i = 0; i < coldLoads; ++i) {
        loads[throttle].push(await coldLoad(browser, url, throttle));
        floorLoads[throttle].push(await coldLoad(browser, floorUrl, throttle));
    }
}
const memoryContext = await browser.newContext();
const memoryPage = await memoryContext.newPage();
await memoryPage.goto(url);
await memoryPage.waitForFunction(() => document.documentElement.dataset.ready === 'true');
const memoryCdp = await memoryContext.newCDPSession(memoryPage);
const heapAfterLoad = await heapAfterGarbageCollection(memoryCdp, memoryPage);
const heapAllotted = await memoryPage.evaluate(() => performance.memory.totalJSHeapSize);
await memoryContext.close();
const soaked = await soak(browser, url);
await browser.close();
server.close();
floorServer.close();

const fixed = (ms) => ms.toFixed(1);
const loadRow = (what, times) => `| ${what} | ${times.length} | ${fixed(median(times))} | ${
    fixed(Math.min(...times))} | ${fixed(Math.max(...times))} |`;
const ratio = (throttle) => (median(loads[throttle]) / median(floorLoads[throttle])).toFixed(2);
console.log(`Chromium ${version} (Debian), headless, driven by playwright-core; the page served from
127.0.0.1 by \`web/serve.mjs\` (\`node bench/page_bench.mjs build-web/www ${coldLoads} ${soakCycles}\`).

| what | files | raw (KiB) | gzip -9 (KiB) |
|---|---|---|---|
${rows.join('\n')}

Code (WebAssembly, JavaScript, HTML, CSS) gzipped: **${kib(codeGzip)} KiB** (goal: at most 64 KiB).

| cold loads, navigation to a usable 「出題」 | loads | median (ms) | min | max |
|---|---|---|---|---|
${loadRow('drill, CPU as is', loads[1])}
${loadRow('floor, CPU as is', floorLoads[1])}
${loadRow('drill, CPU slowed 4×', loads[4])}
${loadRow('floor, CPU slowed 4×', floorLoads[4])}

drill / floor, medians: **${ratio(1)} ×** with the CPU as is, **${ratio(4)} ×** slowed 4× (goal: at
most 1.5 × at 4×). The floor is \`bench/floor/\`: one button made usable by one small module,
served the same way.

Memory after load (after garbage collection): JavaScript heap used ${kib(heapAfterLoad)} KiB,
heap allotted ${kib(heapAllotted)} KiB; the WebAssembly memory is emscripten's initial 16 MiB.

Soak: ${soakCycles} cycles (pose, a wrong answer, the right one) through the page's handlers
and the WebAssembly flow in ${soaked.seconds.toFixed(1)} s, ending at ${soaked.number} with
${soaked.mark}. JavaScript heap after garbage collection at cycle ${soakCycles / 4}:
${kib(soaked.heapAtQuarter)} KiB; at the end: ${kib(soaked.heapAtEnd)} KiB; growth
**${kib(soaked.heapAtEnd - soaked.heapAtQuarter)} KiB**.`);
