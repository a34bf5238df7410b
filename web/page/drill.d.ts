// The contract between the page (drill-page.js) and the screen flow compiled to WebAssembly
// (drill_page.cpp and drill.js, which emscripten writes): what the flow asks of the page, and
// the reactions the page reports to it.

/** A control of the drill window, by the name the flow and the page both use for it. */
export type ControlName =
    | 'poseButton' | 'judgeButton' | 'answerBox'
    | 'numberLabel' | 'problemLabel' | 'mark' | 'band';

/** What the flow does to the page: show, and say. */
export interface DrillView {
    setCaption(control: ControlName, caption: string): void;
    setText(control: ControlName, text: string): void;
    getText(control: ControlName): string;
    setVisible(control: ControlName, visible: boolean): void;
    setFocus(control: ControlName): void;
    /** What a screen reader calls the control, where its caption would not read right. */
    setSpokenName(control: ControlName, words: string): void;
    /** Said once to a screen reader, at once. */
    announce(words: string): void;
}

/** The screen flow compiled to WebAssembly, driving the view it was created with. */
export interface DrillModule {
    /** The version the drill was built as, such as "1.0.0" (a pointer to its text). */
    _drillVersion(): number;
    UTF8ToString(pointer: number): string;
    _windowLoaded(): void;
    _poseClicked(): void;
    _judgeClicked(): void;
    _answerBoxFocused(): void;
    _answerBoxLeft(): void;
    _enterPressedInAnswerBox(): void;
}

export default function createDrillModule(options: { drillView: DrillView }): Promise<DrillModule>;
