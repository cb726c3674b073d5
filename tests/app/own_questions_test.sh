#!/usr/bin/env bash
# A question file of the player's own, played without a display: as a journey
# of its own (its progress in a folder of its own inside the data folder) and
# as a free quiz. A file that cannot be played says where and why and plays
# nothing. Neither touches the files of the game's own journey.
set -u
game="$1"
fixtures="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/data"
play() {
  local log="$1"
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY "$game" --headless --seed 7 --data-dir "$data" "$@" >"$work/$log.log" 2>&1
}
fail() { echo "$1"; [ -n "${2:-}" ] && cat "$work/$2.log"; exit 1; }
# The game's own journey and the files it keeps, as a player's first game leaves them.
journeyFiles() { (cd "$data" && find save preferences.json cloud.sqlite3 -type f -print0 | sort -z | xargs -0 sha256sum); }

play first || fail "the first game failed" first
before=$(journeyFiles)
[ -n "$before" ] || fail "the first game kept no journey"

play own --journey --journey-blocks 2 --questions-journey "$fixtures/own_quiz_eight_questions.gift"
rc=$?
cat "$work/own.log"
[ "$rc" -eq 0 ] || fail "the journey of the file's questions: exit code $rc"
grep -q "Le tue domande: 8 domande da own_quiz_eight_questions.gift" "$work/own.log" || fail "the file was not read"
for n in 1 2; do
  grep -qx "\[info\] Blocco $n preso" "$work/own.log" || fail "missing: Blocco $n preso"
done
# Every question asked is one of the file's.
grep '^\[info\] Domanda: ' "$work/own.log" | grep -v -e "capitale d'Italia" -e "settimana" -e "fiume più lungo" \
  -e "pianeta rosso" -e "limone" -e "ragno" -e "Gioconda" -e "Portogallo" && fail "a question not from the file"
ls "$data"/viaggi/own_quiz_eight_questions-*/save/Blocco1.json >/dev/null 2>&1 || fail "no journey folder of its own"

for option in --questions --questions-journey; do
  play bad $option "$fixtures/own_quiz_unclosed_braces.gift"
  rc=$?
  [ "$rc" -eq 1 ] || fail "$option with a bad file: exit code $rc" bad
  grep -q "own_quiz_unclosed_braces.gift:1: the answers' { has no closing }" "$work/bad.log" ||
    fail "$option with a bad file: no file, line and fault" bad
  grep -q "Domanda:" "$work/bad.log" && fail "$option with a bad file played" bad
done
ls -d "$data"/viaggi/own_quiz_unclosed_braces-* >/dev/null 2>&1 && fail "a bad file got a journey folder"

[ "$(journeyFiles)" = "$before" ] || { echo "the game's own journey changed"; diff <(echo "$before") <(journeyFiles); exit 1; }

play quiz --questions "$fixtures/own_quiz_eight_questions.gift" || fail "the free quiz of the file failed" quiz
grep -q "Fine: " "$work/quiz.log" || fail "the free quiz of the file did not end" quiz
grep -q "^\[info\] Domanda: Qual è la capitale d'Italia?" "$work/quiz.log" || fail "the file's questions were not asked" quiz
exit 0
