#!/bin/sh
# Pictures of the manual (resources/account.html), taken from the program's own
# windows by the screenshot programs of the tests. Run after a build:
#   scripts/make-manual-shots.sh [build-folder]
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
out=$(mktemp -d)
cmake --build "$build" --target users_screenshots mainwindow-shots charts-shots tools-shots maintenance_screenshots
export QT_QPA_PLATFORM=offscreen
mkdir -p "$out/users" "$out/main" "$out/charts" "$out/tools" "$out/maint"
(cd "$build/bin" && ZELKO_SHOT_DIR="$out/users/" ./users_screenshots >/dev/null)
"$build/tests/mainwindow-shots" "$out/main" >/dev/null 2>&1
"$build/tests/charts-shots" "$out/charts" >/dev/null 2>&1
"$build/tests/tools-shots" "$out/tools" >/dev/null 2>&1
"$build/bin/maintenance_screenshots" "$out/maint" "$here/resources" >/dev/null 2>&1
dest=$here/resources/Manual
mkdir -p "$dest"
# picture in the manual <- picture taken
while read -r name source; do
  cp "$out/$source" "$dest/$name"
done <<LIST
signin-first.png users/SignInDialog-first.png
users.png users/UserAdminDialog.png
wizard.png users/NewUserWizard-1.png
signin.png users/SignInDialog.png
main.png main/mainwindow.png
add-category.png main/addtypefrm.png
account-details.png main/accountdetailsdialog-add.png
ledger-charts.png charts/2-income-expense-month.png
pie.png charts/4-pie.png
balance.png charts/7-balance.png
deposit.png tools/interest-deposit.png
loan.png tools/interest-loan.png
tax.png tools/tax-calc.png
backup.png maint/backup-dialog.png
restore.png maint/restore-dialog.png
options.png maint/options-general.png
LIST
rm -rf "$out"
# Every picture the manual names must be there.
grep -o 'src="Manual/[^"]*"' "$here/resources/account.html" | sed 's/src="//; s/"$//' | while read -r p; do
  test -f "$here/resources/$p" || { echo "missing $p" >&2; exit 1; }
done
echo "manual pictures in $dest"
