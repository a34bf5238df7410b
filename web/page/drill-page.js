// The page side of the browser edition: the view that the screen flow (compiled to
// WebAssembly) works on, and the page's events forwarded to the flow. No drill decision is
// taken here.
import createDrillModule from './drill.mjs';

const $ = (id) => document.getElementById(id);
const form = $('Form1');
const box = $('Text1');
const buttons = [$('Command1'), $('Command2')];
// The controls that take the focus, in tab order.
const tabOrder = [$('Command1'), box, $('Command2')];

let drill = null; // the screen flow, once the module has loaded
let boxLosingFocus = false;
let boxHasFocus = false;
let announcedOdd = false;

const view = {
    setCaption(name, text) { $(name).textContent = text; },
    getCaption(name) { return $(name).textContent; },
    setText(name, text) { $(name).value = text; },
    getText(name) { return $(name).value; },
    setVisible(name, visible) { $(name).hidden = !visible; },
    setFocus(name) {
        const target = $(name);
        // Taking the focus back while the box is still losing it would re-enter the browser's
        // focus handling; the box takes it back once that has finished, before anything else.
        if (boxLosingFocus) queueMicrotask(() => target.focus());
        else target.focus();
    },
    nameMark(words) { $('Label4').setAttribute('aria-label', words); },
    announce(words) {
        // A live region speaks when its text changes, so the same words twice differ by a
        // trailing no-break space.
        announcedOdd = !announcedOdd;
        $('Announcer').textContent = announcedOdd ? words : `${words}\u00a0`;
    },
};

// A switch to another window or tab moves the focus without the pupil leaving the box, and
// must not empty what was typed: the box keeps the focus, as far as the flow knows, until it
// loses it while the page itself has the focus. (Coming back, a browser may give the box the
// focus more than once.)
box.addEventListener('blur', () => {
    if (!drill || !document.hasFocus()) return;
    boxHasFocus = false;
    boxLosingFocus = true;
    try {
        drill.text1_lostfocus();
    } finally {
        boxLosingFocus = false;
    }
});
box.addEventListener('focus', () => {
    if (!drill || boxHasFocus) return;
    boxHasFocus = true;
    drill.text1_gotfocus();
});
document.addEventListener('focusin', (event) => {
    if (event.target !== box) boxHasFocus = false;
});

box.addEventListener('keydown', (event) => {
    // The Enter that confirms an input method's composition is not the answer's Enter.
    if (!drill || event.isComposing || event.keyCode === 229) return;
    if (event.key === 'Enter') {
        // Consumed here, or the same key press would also press 判定 once it has the focus.
        event.preventDefault();
        drill.text1_keypress(13);
    } else if (event.key.length === 1) {
        drill.text1_keypress(event.key.charCodeAt(0));
    }
});

buttons.forEach((button) => {
    button.addEventListener('click', () => {
        if (!drill) return;
        if (button.id === 'Command1') drill.command1_click();
        else drill.command2_click();
    });
    button.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter') return;
        // A held-down Enter presses the button once.
        event.preventDefault();
        if (!event.repeat) button.click();
    });
});

// Tab goes round the window's own controls, as in the desktop window.
document.addEventListener('keydown', (event) => {
    if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey) return;
    const reachable = tabOrder.filter((control) => !control.hidden && !control.disabled);
    if (reachable.length === 0) return;
    event.preventDefault();
    const at = reachable.indexOf(document.activeElement);
    const step = event.shiftKey ? reachable.length - 1 : 1;
    reachable[at < 0 ? 0 : (at + step) % reachable.length].focus();
});

// Labels and pictures never take the focus: a click on them leaves it where it is.
form.addEventListener('mousedown', (event) => {
    if (!tabOrder.includes(event.target)) event.preventDefault();
});

function fitToScreen() {
    const scale = Math.min(window.innerWidth / 416, window.innerHeight / 207);
    form.style.setProperty('--scale', String(scale));
}
window.addEventListener('resize', fitToScreen);
fitToScreen();

createDrillModule().then((module) => {
    drill = new module.DrillPage(view);
    drill.form1_load();
    buttons.forEach((button) => { button.disabled = false; });
    $('Command1').focus();
    document.documentElement.dataset.ready = 'true';
    performance.mark('drill-ready'); // 出題 can be used from here on
    // Kept for the next visit, once this one needs nothing more.
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
});
