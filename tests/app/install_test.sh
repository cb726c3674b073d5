#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed game from
# there: it must find the installed assets, not the source tree's.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/centocubi bin/quizfile share/applications/centocubi.desktop \
         share/icons/hicolor/256x256/apps/centocubi.png \
         share/centocubi/assets/questions/cultura_generale.xml; do
  [[ -e "$prefix/$f" ]] || { echo "not installed: $f"; exit 1; }
done
grep -q '^Exec=centocubi$' "$prefix/share/applications/centocubi.desktop"
# The desktop's menus take only an entry that follows their rules (registered categories and keys).
desktop-file-validate "$prefix/share/applications/centocubi.desktop"

cd "$prefix"  # far from the source tree
out=$("$prefix/bin/centocubi" --headless --seed 3 --data-dir "$prefix/data" 2>&1)
grep -qF "Risorse: $prefix/share/centocubi/assets" <<<"$out" || { echo "$out" | head -5; echo "the installed game did not use its own assets"; exit 1; }
grep -q "Di nuovo nel menu" <<<"$out" || { echo "$out" | tail -5; exit 1; }
"$prefix/bin/quizfile" check "$prefix/share/centocubi/assets/questions/cultura_generale.xml" >/dev/null
echo "installed and ran from $prefix"
