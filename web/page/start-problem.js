// Says in the window's place why the drill cannot start. A classic script of its own, run
// before the drill's module: when the module or a file it needs fails to load, the module
// never runs, and only the error event on its script element tells.
'use strict';
(() => {
    /** @param {string} id */
    const $ = (id) => /** @type {HTMLElement} */ (document.getElementById(id));
    const reasons = {
        // The pupil can try again; what only an adult can change is for the teacher.
        filesFailed: ['ドリルのファイルを読み込めませんでした。Wi-Fi などのネットワークに'
            + 'つながっているか確かめて、「もう一度読み込む」を押してください。', true],
        noWebAssembly: ['このブラウザーでは、ドリルを動かせません（WebAssembly が使えません）。'
            + '先生に知らせてください。', false],
    };

    /** @param {keyof typeof reasons} reason */
    function cannotStart(reason) {
        const [why, tryAgain] = reasons[reason];
        $('startProblemText').textContent = /** @type {string} */ (why);
        const retry = $('retryButton');
        retry.hidden = !tryAgain;
        $('startProblem').hidden = false;
        document.documentElement.dataset.failed = 'true';
        if (tryAgain) retry.focus();
    }

    $('retryButton').addEventListener('click', () => window.location.reload());
    $('drillScript').addEventListener('error', () => cannotStart('filesFailed'));
    // The drill's module reports what it finds itself (see drill-page.js).
    document.addEventListener('drillcannotstart', (event) => {
        cannotStart(/** @type {CustomEvent} */ (event).detail);
    });
})();
