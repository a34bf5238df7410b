#!/usr/bin/env bash
# How Japanese speech engines read what the drill gives a screen reader for each problem in a
# table (spoken_forms): Open JTalk, by its own text analysis (the reading it prints in its
# trace), and espeak-ng's Japanese voice, by the phonemes it prints (-x). Each must read the
# sign of every signed factor as a word (マイナス, プラス), the operator as かける, and the
# right numbers, with nothing read as a symbol or passed to another language.
#   spoken_readings_test.sh SPOKEN_FORMS JAPANESE_SPEECH_FOLDER
set -euo pipefail
forms=$1
voice=$(find "$2" -name '*.htsvoice' | head -n 1)
[ -n "$voice" ] || { echo "FAIL: no voice for Open JTalk in $2"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What each engine should read for a factor, written out here apart from the drill's code.
open_jtalk_factor() {
    local n=${1#-} sign=
    case $1 in -*) sign='マイナス ' ;; 0) ;; *) sign='プラス ' ;; esac
    local -A number=([0]=ゼロ [1]=イチ [2]=ニ [3]=サン [4]=ヨン [5]=ゴ [6]=ロク [7]=ナナ [8]=ハチ
        [9]=キュー [10]=ジュー)
    echo "$sign${number[$n]}"
}
espeak_factor() {
    local n=${1#-} sign=
    case $1 in -*) sign='mainasu ' ;; 0) ;; *) sign='purasu ' ;; esac
    local -A number=([0]=rei [1]=itsi [2]=ni [3]=san [4]=si [5]=go [6]=roku [7]=sitsi [8]=hatsi
        [9]=kju [10]=dzu)
    echo "$sign${number[$n]}"
}

failed=0
printf '%-14s %-34s %-40s %s\n' "problem" "spoken form" "Open JTalk reads" "espeak-ng ja reads"
while IFS=$'\t' read -r factors spoken; do
    read -r first second <<<"$factors"
    printf '%s\n' "$spoken" | open_jtalk -x /var/lib/mecab/dic/open-jtalk/naist-jdic -m "$voice" \
        -ow "$work/speech.wav" -ot "$work/trace" 2>/dev/null
    # The pronunciation of each word of Open JTalk's analysis; its pauses ("、") left out.
    jtalk=$(sed -n '/^\[Text analysis result\]/,/^$/p' "$work/trace" |
        awk -F, 'NF > 9 && $10 != "、" { printf "%s ", $10 }' | sed 's/ $//')
    phonemes=$(printf '%s\n' "$spoken" | espeak-ng -v ja -q -x | tr '\n' ' ')
    espeak=$(tr -d "',\`_!:" <<<"$phonemes" | tr -s ' ' | sed 's/^ //; s/ $//')
    expected_jtalk="$(open_jtalk_factor "$first") カケル $(open_jtalk_factor "$second")"
    expected_espeak="$(espeak_factor "$first") kakeru $(espeak_factor "$second")"
    printf '%-14s %-34s %-40s %s\n' "$first × $second" "$spoken" "$jtalk" "$espeak"
    if [ "$jtalk" != "$expected_jtalk" ]; then
        echo "FAIL: Open JTalk reads «$spoken» as «$jtalk», not «$expected_jtalk»"
        failed=1
    fi
    # espeak-ng marks a change of language "(en)" and says "Chinese letter" for what its
    # Japanese voice cannot read.
    if [ "$espeak" != "$expected_espeak" ] || grep -q '(' <<<"$phonemes"; then
        echo "FAIL: espeak-ng reads «$spoken» as «$phonemes», not «$expected_espeak»"
        failed=1
    fi
done < <("$forms")
[ "$failed" = 0 ] && echo PASS
exit "$failed"
