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
    setText(name, text) {
        /** @type {HTMLInputElement} */ ($(name)).value = text;
        if (name === box.id) fitAnswer();
    },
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

// On a touch screen with no mouse or trackpad, the page's own keys stand in for the device's
// keyboard, which would cover half the screen (and many a number pad has no minus). They write
// into the answer box as typing would; a keyboard plugged in still types there too.
const keypad = $('keypad');
const keys = /** @type {HTMLButtonElement[]} */ ([...keypad.querySelectorAll('button')]);
const coarsePointer = matchMedia('(any-pointer: coarse)');
const finePointer = matchMedia('(any-pointer: fine)');
function showKeypadWhereNeeded() {
    const needed = coarsePointer.matches && !finePointer.matches;
    keypad.hidden = !needed;
    // The device's own keyboard stays down while the page's keys are there.
    box.inputMode = needed ? 'none' : 'text';
    fitToScreen();
}
[coarsePointer, finePointer].forEach((query) => query.addEventListener('change', showKeypadWhereNeeded));

// The keys work only where typing would: in the box, while it has the focus. (Where the focus
// is, not which event came last: the box may take the focus back while it is losing it.)
function keysFollowTheFocus() {
    const on = document.activeElement === box;
    keys.forEach((key) => { key.disabled = !on; });
}
box.addEventListener('focus', keysFollowTheFocus);
box.addEventListener('blur', keysFollowTheFocus);
keysFollowTheFocus();
// A key pressed leaves the focus in the box.
keypad.addEventListener('mousedown', (event) => event.preventDefault());
keypad.addEventListener('click', (event) => {
    const key = /** @type {HTMLElement} */ (event.target).closest('button');
    if (!key || key.disabled || document.activeElement !== box) return;
    const from = box.selectionStart ?? box.value.length;
    const to = box.selectionEnd ?? from;
    const deleting = key.dataset.key === 'delete';
    if (!deleting) box.setRangeText(/** @type {string} */ (key.dataset.key), from, to, 'end');
    else if (from !== to) box.setRangeText('', from, to, 'end');
    else if (from > 0) box.setRangeText('', from - 1, from, 'end');
    box.dispatchEvent(new InputEvent('input', {
        bubbles: true,
        inputType: deleting ? 'deleteContentBackward' : 'insertText',
        data: deleting ? null : key.dataset.key,
    }));
});

// The window fills the room the page leaves it (all of the screen but the update notice and
// the keypad). On narrow screens, where the controls are stacked, the stack fills the screen's
// width instead. Beside the keypad, the window's empty edges above its title and below its
// credit may lie outside the room (the keypad and the notice are drawn over them): on a phone
// held sideways the buttons stay large enough for a finger.
const stage = $('stage');
function fitToScreen() {
    const height = keypad.hidden ? 207 : 194; // all of the window, or from the title to the credit
    const scale = Math.min(stage.clientWidth / 416, stage.clientHeight / height);
    drillWindow.style.setProperty('--scale', String(scale));
    drillWindow.style.setProperty('--shift', keypad.hidden ? '0px' : '-1.5px');
    const wide = Math.max(1, document.documentElement.clientWidth / 416);
    document.documentElement.style.setProperty('--wide', String(wide));
}
new ResizeObserver(fitToScreen).observe(stage);
showKeypadWhereNeeded(); // now, not only at the next frame: some engines draw one first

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
// Measures text as the answer box draws it: a hidden span beside the box, in its font.
const answerWidth = document.createElement('span');
answerWidth.className = 'measure';
answerWidth.setAttribute('aria-hidden', 'true');
drillWindow.append(answerWidth);

/**
 * Draws the answer smaller while it is wider than the box, so that every character typed is
 * seen (with an input method on, digits come full width): down to the size at which four
 * full-width characters fit. A longer answer scrolls, as in any text box.
 */
function fitAnswer() {
    box.style.fontSize = '';
    const style = getComputedStyle(box);
    // Widths are read in whole pixels: one is kept spare.
    const room = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 1;
    if (room <= 0) return; // not laid out: fitted once it is
    for (const property of ['font-family', 'font-size', 'font-weight', 'font-style',
        'font-stretch', 'letter-spacing', 'word-spacing']) {
        answerWidth.style.setProperty(property, style.getPropertyValue(property));
    }
    const widthOf = (/** @type {string} */ text) => {
        answerWidth.textContent = text;
        return answerWidth.offsetWidth;
    };
    const width = widthOf(box.value);
    if (width <= room) return;
    const size = parseFloat(style.fontSize);
    const fourFullWidth = widthOf('００００');
    // Engines round glyphs' widths at some sizes: a size from the proportion is tried, then
    // smaller ones until the text fits.
    const fits = (/** @type {string} */ text, /** @type {number} */ at) => {
        answerWidth.style.fontSize = `${at}px`;
        return widthOf(text) <= room;
    };
    const largestFitting = (/** @type {string} */ text, /** @type {number} */ from) => {
        let at = Math.floor(from * 2) / 2;
        while (at > 1 && !fits(text, at)) at -= 0.5;
        return at;
    };
    const smallest = largestFitting('００００', size * room / fourFullWidth);
    box.style.fontSize = `${Math.max(smallest, largestFitting(box.value, size * room / width))}px`;
}
box.addEventListener('input', fitAnswer);

// A caption is fitted as it is set, and the answer as it changes; both again whenever they or
// their places change size: with the pupil's text settings, or the layout.
const fitted = new ResizeObserver((entries) => {
    for (const { target } of entries) {
        if (target === box) fitAnswer();
        else fitCaption(/** @type {HTMLElement} */ (target.querySelector('.caption') ?? target));
    }
});
document.querySelectorAll('.caption').forEach((caption) => {
    fitted.observe(caption);
    fitted.observe(/** @type {Element} */ (caption.parentElement));
});
fitted.observe(box);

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
