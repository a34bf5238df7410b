#!/usr/bin/env bash
# A Japanese speech engine for a test: speech-dispatcher's generic module runs it for each
# utterance. It speaks with Open JTalk, Debian's Japanese synthesizer, and takes as long as the
# speech lasts (the sound itself goes nowhere), so that what is queued behind it waits as it
# would on a pupil's laptop, and a key pressed meanwhile cuts it off (speech-dispatcher kills
# the engine then). Each utterance is logged as it starts, with its length and the words Open
# JTalk read in it:
#   <seconds since the epoch> <length in s> «text» <readings>
#   open_jtalk_engine.sh TEXT LOG VOICE
set -euo pipefail
text=$1
log=$2
voice=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%s\n' "$text" | open_jtalk -x /var/lib/mecab/dic/open-jtalk/naist-jdic -m "$voice" \
    -ow "$work/speech.wav" -ot "$work/trace" 2>/dev/null
# The reading of each word, from Open JTalk's own text analysis in its trace.
readings=$(sed -n '/^\[Text analysis result\]/,/^$/p' "$work/trace" | awk -F, 'NF > 9 { printf "%s ", $10 }')
# How long it lasts: the samples after the 44-byte header, over the bytes a second (at 28).
rate=$(od -An -tu4 -j28 -N4 "$work/speech.wav")
seconds=$(awk -v bytes="$(stat -c %s "$work/speech.wav")" -v rate="$rate" \
    'BEGIN { printf "%.2f", (bytes - 44) / rate }')
printf '%s %s «%s» %s\n' "$(date +%s.%N | cut -c1-14)" "$seconds" "$text" "$readings" >>"$log"
sleep "$seconds"
