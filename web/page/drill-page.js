// The page side of the browser edition: the view that the screen flow (compiled to
// WebAssembly) works on, and the page's events forwarded to the flow. No drill decision is
// taken here, and nothing is said that the flow did not ask for.
import createDrillModule from './drill.js';

/** @typedef {import('./drill.js').DrillView} DrillView */
/** @typedef {import('./drill.js').DrillModule} DrillModule */

/** @param {string} id */
const $ = (id) => /** @type {HTMLElement} */ (document.getElementById(id));
const drillWindow = $('drillWindow');
const box = /** @type {HTMLInputElement} */ ($('answerBox'));
const buttons = /** @type {HTMLButtonElement[]} */ ([$('poseButton'), $('judgeButton')]);
// The controls that take the focus, in tab order.
const tabOrder = [buttons[0], box, buttons[1]];

/** @type {DrillModule | null} the screen flow, once the module has loaded */
let drill = null;
let boxLosingFocus = false;
let boxHasFocus = false;

/** @type {DrillView} */
const view = {
    setCaption(name, text) {
        const caption = $(name).querySelector('.caption');
        if (!caption) return;
        caption.textContent = text;
        fitCaption(/** @type {HTMLElement} */ (caption));
    },
    setText(name, text) { /** @type {HTMLInputElement} */ ($(name)).value = text; },
    getText(name) { return /** @type {HTMLInputElement} */ ($(name)).value; },
    setVisible(name, visible) {
        const control = $(name);
        if (!visible && control === document.activeElement) hideOnceFocusHasMoved(control);
        else {
            delete control.dataset.leaving;
            control.hidden = !visible;
        }
    },
    setFocus(name) {
        const target = $(name);
        // Taking the focus back while the box is still losing it would re-enter the browser's
        // focus handling; the box takes it back once that has finished, before anything else.
        if (boxLosingFocus) queueMicrotask(() => target.focus());
        else target.focus();
    },
    setSpokenName(name, words) {
        const control = $(name);
        if (control === box) {
            box.setAttribute('aria-label', words);
            return;
        }
        // A label that shows signs (the problem, the mark) is a picture named in words while
        // it shows something, and nothing at all while it is empty.
        if (words) {
            control.setAttribute('role', 'img');
            control.setAttribute('aria-label', words);
        } else {
            control.removeAttribute('role');
            control.removeAttribute('aria-label');
        }
    },
    announce(words) {
        // A new alert each time, outside any live region: a screen reader speaks an alert as it
        // appears, before what the focus move that follows makes it say. (A live region waits
        // its turn behind that, and the pupil's next key cancels it.) The closing zero-width
        // space keeps Orca from ending the words with a ".", which Japanese speech reads
        // ピリオド; Orca adds one after a letter or a digit, and strips real spaces.
        const alert = document.createElement('p');
        alert.setAttribute('role', 'alert');
        alert.textContent = `${words}\u200b`;
        $('announcer').replaceChildren(alert);
    },
};

let hidings = 0;
// How long a control that had the focus stays in the accessibility tree once it looks hidden.
const leavingMs = 1000;

/**
 * Hides a control that has the focus as soon as it looks hidden, but takes it out of the
 * accessibility tree only a while later, once a screen reader has dealt with the focus move.
 * A screen reader that finds the control gone first (Orca in Firefox and Chromium, which handle
 * events some time after they happen, the longer the busier the computer) moves its own point
 * of regard to the new focus silently, and then neither speaks the control that has the focus
 * nor, for the answer box, lets the pupil type into it.
 * @param {HTMLElement} control
 */
function hideOnceFocusHasMoved(control) {
    // Numbered, so that only the latest hiding asked of the control ends it.
    const hiding = String(++hidings);
    control.dataset.leaving = hiding;
    setTimeout(() => {
        if (control.dataset.leaving !== hiding) return;
        delete control.dataset.leaving;
        control.hidden = true;
    }, leavingMs);
}

// A switch to another window or tab moves the focus without the pupil leaving the box, and
// must not empty what was typed: the box keeps the focus, as far as the flow knows, until it
// loses it while the page itself has the focus. (Coming back, a browser may give the box the
// focus more than once.)
box.addEventListener('blur', () => {
    if (!drill || !document.hasFocus()) return;
    boxHasFocus = false;
    boxLosingFocus = true;
    try {
        drill._answerBoxLeft();
    } finally {
        boxLosingFocus = false;
    }
});
box.addEventListener('focus', () => {
    if (!drill || boxHasFocus) return;
    boxHasFocus = true;
    drill._answerBoxFocused();
});
document.addEventListener('focusin', (event) => {
    if (event.target !== box) boxHasFocus = false;
});

box.addEventListener('keydown', (event) => {
    // The Enter that confirms an input method's composition is not the answer's Enter.
    if (!drill || event.key !== 'Enter' || event.isComposing || event.keyCode === 229) return;
    // Consumed here, or the same key press would also press 判定 once it has the focus.
    event.preventDefault();
    drill._enterPressedInAnswerBox();
});

buttons.forEach((button) => {
    button.addEventListener('click', () => {
        if (!drill || 'leaving' in button.dataset) return;
        if (button.id === 'poseButton') drill._poseClicked();
        else drill._judgeClicked();
    });
    button.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter') return;
        // A held-down Enter presses the button once.
        event.preventDefault();
        if (!event.repeat) button.click();
    });
});

// Tab goes round the window's own controls, as in the desktop window. (WebKitGTK names
// Shift+Tab's key "Unidentified": GTK reports it as a key of its own, ISO_Left_Tab.)
document.addEventListener('keydown', (event) => {
    const tab = event.key === 'Tab' || (event.key === 'Unidentified' && event.code === 'Tab');
    if (!tab || event.altKey || event.ctrlKey || event.metaKey) return;
    const reachable = tabOrder.filter(
        (control) => !control.hidden && !('leaving' in control.dataset)
            && !(control instanceof HTMLButtonElement && control.disabled));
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

// The window fills the room the page leaves it (all of the screen but the update notice). On
// narrow screens, where the controls are stacked, the stack fills the screen's width instead.
const stage = $('stage');
function fitToScreen() {
    const scale = Math.min(stage.clientWidth / 416, stage.clientHeight / 207);
    drillWindow.style.setProperty('--scale', String(scale));
    const wide = Math.max(1, document.documentElement.clientWidth / 416);
    drillWindow.style.setProperty('--wide', String(wide));
}
new ResizeObserver(fitToScreen).observe(stage);
fitToScreen(); // now, not only at the next frame: some engines draw one first

/**
 * Draws a caption smaller while it is wider than its label: with the pupil's wider text
 * spacing, a larger font or a face wider than the drill's, "(-10)×(-10)＝" would otherwise run
 * under the answer box.
 * @param {HTMLElement} caption
 */
function fitCaption(caption) {
    const label = /** @type {HTMLElement} */ (caption.parentElement);
    caption.style.fontSize = '';
    const style = getComputedStyle(label);
    const room = label.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    if (caption.offsetWidth > room) {
        const size = parseFloat(getComputedStyle(caption).fontSize) * room / caption.offsetWidth;
        caption.style.fontSize = `${Math.floor(size * 10) / 10}px`;
    }
}
// A caption is fitted as it is set, and again whenever it or its label changes size: with
// the pupil's text settings, or the layout.
const fitted = new ResizeObserver((entries) => {
    for (const { target } of entries) {
        fitCaption(/** @type {HTMLElement} */ (target.querySelector('.caption') ?? target));
    }
});
document.querySelectorAll('.caption').forEach((caption) => {
    fitted.observe(caption);
    fitted.observe(/** @type {Element} */ (caption.parentElement));
});

/**
 * Has the page say why the drill cannot start (start-problem.js says it).
 * @param {'filesFailed' | 'noWebAssembly'} reason
 */
function cannotStart(reason) {
    document.dispatchEvent(new CustomEvent('drillcannotstart', { detail: reason }));
}

// Kept for the next visit, once this one needs nothing more. A new version is fetched in
// the background and used from the next visit on; the pupil is told, and nothing reloads.
function keepForNextVisit() {
    if (!('serviceWorker' in navigator)) return;
    const updating = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
        if (updating) $('updateNotice').hidden = false;
    });
    navigator.serviceWorker.register('sw.js').catch(() => {});
}

// The WebAssembly is inside drill.js and compiled as the module runs, so the drill is ready
// before the page is first drawn: on a slow device 出題 is usable as soon as it is seen.
async function start() {
    if (typeof WebAssembly !== 'object') {
        cannotStart('noWebAssembly');
        return;
    }
    try {
        drill = await createDrillModule({ drillView: view });
    } catch {
        cannotStart('filesFailed');
        return;
    }
    drill._windowLoaded();
    buttons.forEach((button) => { button.disabled = false; });
    buttons[0].focus();
    // Which version runs, for whoever looks after the page (and its tests).
    document.documentElement.dataset.version = drill.UTF8ToString(drill._drillVersion());
    document.documentElement.dataset.ready = 'true';
    performance.mark('drill-ready'); // 出題 can be used from here on
    keepForNextVisit();
}
start();
