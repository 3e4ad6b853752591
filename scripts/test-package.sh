#!/bin/sh
# The Debian package end to end, on this machine: builds it from the build
# tree, checks it with lintian, lists it, purges any earlier install,
# installs it, has a candidate's account practise on the installed client
# under an X server of its own (started as its desktop entry starts it) and
# be refused by the bank editor, has an administrator's account edit a bank
# and change the password (reg stays the group's alone), upgrades to a
# package of a higher version (the edit and a sound of the school's own
# stay), removes it
# (the data directory stays) and purges it (the data directory goes).
#
# It changes the machine (packages, two accounts, /var/lib/examsuite), so it
# runs only as root, as CI does; anywhere else it is skipped (status 77).
#
#   sh scripts/test-package.sh <build tree> <e2e_installed program>
set -eu

build=$1
e2e=$2
package=examsuite
group=examsuite-admin
data=/var/lib/$package
candidate=examsuite-pupil
teacher=examsuite-teacher

if [ "$(id -u)" -ne 0 ]; then
  echo "the package test installs into the machine and runs as root only; skipped"
  exit 77
fi
for tool in cpack dpkg-deb dpkg-shlibdeps lintian apt-get runuser useradd; do
  if ! command -v "$tool" > /dev/null; then
    echo "$tool is missing (scripts/install-packages.sh installs it); skipped"
    exit 77
  fi
done

step() { printf '\n== %s\n' "$*"; }
fail() { echo "package test: $*" >&2; exit 1; }
installed_version() { dpkg-query -W -f='${Version}' "$package" 2>/dev/null || true; }
purge() {
  if dpkg-query -W "$package" > /dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y "$package" > /dev/null
  fi
}
cleanup() {
  purge
  for account in $candidate $teacher; do
    if id "$account" > /dev/null 2>&1; then userdel -r "$account" 2> /dev/null || true; fi
  done
}
trap cleanup EXIT

cd "$build"
rm -rf packages
prefix=$(sed -n 's/^set(CPACK_PACKAGING_INSTALL_PREFIX "\(.*\)")$/\1/p' CPackConfig.cmake)
[ "$prefix" = /usr ] ||
  fail "the build tree installs under '$prefix', not /usr: configure it with -DCMAKE_INSTALL_PREFIX=/usr"

step "building the package"
cpack -G DEB --config CPackConfig.cmake > cpack.log 2>&1 || { cat cpack.log; fail "cpack failed"; }
deb=$(ls packages/${package}_*.deb)
version=$(dpkg-deb -f "$deb" Version)
echo "$deb (version $version)"

step "lintian"
lintian --fail-on error --no-tag-display-limit "$deb"

step "contents"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

step "purging any earlier install"
purge
[ ! -e "$data" ] || fail "$data outlived the purge of an earlier install"

step "installing"
DEBIAN_FRONTEND=noninteractive apt-get install -y "./$deb"
[ "$(installed_version)" = "$version" ] || fail "version $(installed_version) installed"
for entry in examclient adminconsole bankeditor; do
  desktop=/usr/share/applications/$package-$entry.desktop
  grep -q '^Categories=Education;' "$desktop" || fail "$desktop is not under Education"
  icon=/usr/share/icons/hicolor/48x48/apps/$package-$entry.png
  [ -s "$icon" ] || fail "$icon is missing"
done
grep -q '^Name=驾校学习考试' /usr/share/applications/$package-examclient.desktop ||
  fail "the client's desktop entry has no Chinese name"
[ "$(stat -c '%a %U %G' "$data")" = "2775 root $group" ] || fail "$data: $(stat -c '%a %U %G' "$data")"
[ "$(stat -c '%a %G' "$data/reg.db")" = "660 $group" ] || fail "reg.db: $(stat -c '%a %G' "$data/reg.db")"
[ "$(stat -c '%a' "$data/sys_para.db")" = 664 ] || fail "sys_para.db: $(stat -c '%a' "$data/sys_para.db")"

step "a candidate practises, an administrator edits a bank"
for account in $candidate $teacher; do
  id "$account" > /dev/null 2>&1 || useradd --create-home --shell /bin/sh "$account"
done
usermod -a -G "$group" "$teacher"
# The programs as their desktop entries start them.
exec_of() { sed -n 's/^Exec=//p' "/usr/share/applications/$package-$1.desktop"; }
"$e2e" refused $candidate
"$e2e" practise $candidate "$(exec_of examclient)"
"$e2e" editor-refuses $candidate "$(exec_of bankeditor)"
"$e2e" edit-bank $teacher "edited before the upgrade"
"$e2e" bank-says "edited before the upgrade"
[ "$(stat -c '%a %G' "$data/jiaxiao.db")" = "664 $group" ] || fail "the edited bank lost its group or mode"
# The user table rewritten by a password change: still the group's alone.
"$e2e" change-password $teacher "changed in the test"
[ "$(stat -c '%a %G' "$data/reg.db")" = "660 $group" ] || fail "the changed reg.db lost its group or mode"
"$e2e" refused $candidate

# A sound of the school's own, which wins over the shipped one of its name.
sound=$(ls /usr/share/$package/wav | head -n 1)
[ -n "$sound" ] || fail "the package ships no sounds"
printf 'the school recorded this' > "$data/wav/$sound"

step "upgrading to a later version"
next=${version%.*}.$((${version##*.} + 1))
rm -rf packages
EXAMSUITE_PACKAGE_VERSION=$next cpack -G DEB --config CPackConfig.cmake > cpack.log 2>&1 ||
  { cat cpack.log; fail "cpack failed"; }
DEBIAN_FRONTEND=noninteractive apt-get install -y "./packages/${package}_${next}_$(dpkg --print-architecture).deb"
[ "$(installed_version)" = "$next" ] || fail "version $(installed_version) after the upgrade"
"$e2e" bank-says "edited before the upgrade"
[ "$(cat "$data/wav/$sound")" = 'the school recorded this' ] || fail "the upgrade replaced the school's $sound"
"$e2e" practise $candidate "$(exec_of examclient)"

step "removing"
DEBIAN_FRONTEND=noninteractive apt-get remove -y "$package"
[ ! -e /usr/bin/examclient ] || fail "the client outlived the removal"
"$e2e" bank-says "edited before the upgrade"

step "purging"
purge
[ ! -e "$data" ] || fail "$data outlived the purge"
