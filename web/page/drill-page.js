// The page side of the browser edition: the view that the screen flow (compiled to
// WebAssembly) works on, and the page's events forwarded to the flow. No drill decision is
// taken here, and nothing is said that the flow did not ask for.
import createDrillModule from './drill.mjs';

/** @typedef {import('./drill.mjs').DrillView} DrillView */
/** @typedef {import('./drill.mjs').DrillPage} DrillPage */

/** @param {string} id */
const $ = (id) => /** @type {HTMLElement} */ (document.getElementById(id));
const drillWindow = $('drillWindow');
const box = /** @type {HTMLInputElement} */ ($('answerBox'));
const buttons = /** @type {HTMLButtonElement[]} */ ([$('poseButton'), $('judgeButton')]);
// The controls that take the focus, in tab order.
const tabOrder = [buttons[0], box, buttons[1]];

/** @type {DrillPage | null} the screen flow, once the module has loaded */
let drill = null;
let boxLosingFocus = false;
let boxHasFocus = false;
let announcedOdd = false;

/** @type {DrillView} */
const view = {
    setCaption(name, text) { $(name).textContent = text; },
    setText(name, text) { /** @type {HTMLInputElement} */ ($(name)).value = text; },
    getText(name) { return /** @type {HTMLInputElement} */ ($(name)).value; },
    setVisible(name, visible) { $(name).hidden = !visible; },
    setFocus(name) {
        const target = $(name);
        // Taking the focus back while the box is still losing it would re-enter the browser's
        // focus handling; the box takes it back once that has finished, before anything else.
        if (boxLosingFocus) queueMicrotask(() => target.focus());
        else target.focus();
    },
    nameMark(words) { $('mark').setAttribute('aria-label', words); },
    announce(words) {
        // A live region speaks when its text changes, so the same words twice differ by a
        // trailing no-break space.
        announcedOdd = !announcedOdd;
        $('announcer').textContent = announcedOdd ? words : `${words}\u00a0`;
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
        drill.answerBoxLeft();
    } finally {
        boxLosingFocus = false;
    }
});
box.addEventListener('focus', () => {
    if (!drill || boxHasFocus) return;
    boxHasFocus = true;
    drill.answerBoxFocused();
});
document.addEventListener('focusin', (event) => {
    if (event.target !== box) boxHasFocus = false;
});

box.addEventListener('keydown', (event) => {
    // The Enter that confirms an input method's composition is not the answer's Enter.
    if (!drill || event.key !== 'Enter' || event.isComposing || event.keyCode === 229) return;
    // Consumed here, or the same key press would also press 判定 once it has the focus.
    event.preventDefault();
    drill.enterPressedInAnswerBox();
});

buttons.forEach((button) => {
    button.addEventListener('click', () => {
        if (!drill) return;
        if (button.id === 'poseButton') drill.poseClicked();
        else drill.judgeClicked();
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
    const reachable = tabOrder.filter(
        (control) => !control.hidden && !(control instanceof HTMLButtonElement && control.disabled));
    if (reachable.length === 0) return;
    event.preventDefault();
    const at = reachable.indexOf(/** @type {any} */ (document.activeElement));
    const step = event.shiftKey ? reachable.length - 1 : 1;
    reachable[at < 0 ? 0 : (at + step) % reachable.length].focus();
});

// Labels and pictures never take the focus: a click on them leaves it where it is.
drillWindow.addEventListener('mousedown', (event) => {
    if (!tabOrder.includes(/** @type {any} */ (event.target))) event.preventDefault();
});

function fitToScreen() {
    const scale = Math.min(window.innerWidth / 416, window.innerHeight / 207);
    drillWindow.style.setProperty('--scale', String(scale));
}
window.addEventListener('resize', fitToScreen);
fitToScreen();

createDrillModule().then((module) => {
    drill = new module.DrillPage(view);
    drill.windowLoaded();
    buttons.forEach((button) => { button.disabled = false; });
    buttons[0].focus();
    document.documentElement.dataset.ready = 'true';
    performance.mark('drill-ready'); // 出題 can be used from here on
    // Kept for the next visit, once this one needs nothing more.
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
});
