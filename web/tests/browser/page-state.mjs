// What the tests and the page benchmark read off the page, the same way in every browser.

/**
 * What the page shows. Runs in the page: it must stand alone.
 * @returns {PageState}
 */
export function readState() {
    const $ = (/** @type {string} */ id) => /** @type {HTMLElement} */ (document.getElementById(id));
    // A control on its way out (data-leaving) is no longer seen.
    const shown = (/** @type {string} */ id) => !$(id).hidden && !('leaving' in $(id).dataset);
    return {
        number: $('numberLabel').textContent ?? '',
        problem: $('problemLabel').textContent ?? '',
        mark: $('mark').textContent ?? '',
        markName: $('mark').getAttribute('aria-label'),
        box: /** @type {HTMLInputElement} */ ($('answerBox')).value,
        focus: document.activeElement ? document.activeElement.id : '',
        visible: ['poseButton', 'judgeButton', 'answerBox', 'numberLabel', 'problemLabel', 'mark',
            'band'].filter(shown),
        announcement: ($('announcer').textContent ?? '').replace(/\u200b$/, ''),
        keypad: !$('keypad').hidden,
        ready: document.documentElement.dataset.ready === 'true',
    };
}

/**
 * @typedef {object} PageState
 * @property {string} number       the number label, such as "第1問"
 * @property {string} problem      the problem label, such as "(+3)×(-4)＝"
 * @property {string} mark         "○", "×", "？" or ""
 * @property {string | null} markName  the mark's name for a screen reader
 * @property {string} box          what the answer box holds
 * @property {string} focus        the id of the focused element
 * @property {string[]} visible    the drill's controls on show
 * @property {string} announcement the words last announced
 * @property {boolean} keypad      whether the page shows its own keys
 * @property {boolean} ready       whether the drill can be used
 */

/**
 * The product of a problem as the pupil reads it, such as -12 for "(+3)×(-4)＝". Stands alone,
 * so that it can also run in the page.
 * @param {string} problem
 */
export function productOf(problem) {
    const factors = [...problem.matchAll(/\(([+-]\d+)\)|0/g)]
        .map((m) => (m[1] === undefined ? 0 : Number(m[1])));
    if (factors.length !== 2) throw new Error(`not a problem: ${problem}`);
    return factors[0] * factors[1];
}

/**
 * A problem as a screen reader is to say it, such as "プラス3 かける マイナス4" for
 * "(+3)×(-4)＝": signs as words, a zero bare.
 * @param {string} problem
 */
export function spokenFormOf(problem) {
    const factors = [...problem.matchAll(/\(([+-])(\d+)\)|0/g)]
        .map((m) => (m[1] === undefined ? '0' : `${m[1] === '+' ? 'プラス' : 'マイナス'}${m[2]}`));
    if (factors.length !== 2) throw new Error(`not a problem: ${problem}`);
    return factors.join(' かける ');
}

/**
 * The answer as a Japanese input method types it, in full-width digits and minus.
 * @param {string} text
 */
export const fullWidth = (text) => [...text]
    .map((c) => (c === '-' ? '－' : String.fromCharCode(c.charCodeAt(0) + 0xFEE0))).join('');

/**
 * How the answer box draws what it holds, read in the page: the text's width in the box's
 * font against the room inside its padding, and how far the box has scrolled.
 * @returns {{text: string, fontSize: number, width: number, room: number, scrolled: number}}
 */
export function answerInTheBox() {
    const box = /** @type {HTMLInputElement} */ (document.getElementById('answerBox'));
    const style = getComputedStyle(box);
    const measure = document.createElement('span');
    for (const property of ['font-family', 'font-size', 'font-weight', 'letter-spacing', 'word-spacing']) {
        measure.style.setProperty(property, style.getPropertyValue(property));
    }
    measure.style.position = 'absolute';
    measure.style.whiteSpace = 'pre';
    measure.textContent = box.value;
    box.after(measure);
    const width = measure.offsetWidth;
    measure.remove();
    return {
        text: box.value,
        fontSize: parseFloat(style.fontSize),
        width,
        room: box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
        scrolled: box.scrollLeft,
    };
}

/**
 * Whether what the selector names is drawn: the page has been painted (so its style sheet is in
 * force), and the element is laid out and visible (a state Playwright's own wait does not see
 * when only a style's animation makes it visible). Runs in the page.
 * @param {string} selector
 */
export function shown(selector) {
    const element = document.querySelector(selector);
    return performance.getEntriesByType('paint').length > 0 && element !== null
        && element.getClientRects().length > 0 && getComputedStyle(element).visibility === 'visible';
}
