#!/usr/bin/env bash
# Runs tools/setup as on a new Debian machine that has none of its packages: stand-ins for dpkg, dpkg-query, apt-get
# and the locale tools come first on PATH, know no package until its installation has been asked for, and note what
# was asked. Setup must ask for Wine, end with status 0, and ask dpkg nothing about a package before installing it. Once
# for a kernel that runs 32-bit programs and once for one that does not; nothing of this machine is changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/bin"
stand_in() {
    printf '#!/usr/bin/env bash\nset -euo pipefail\nstate=%q\n%s\n' "$work/state" "$2" >"$work/bin/$1"
    chmod 755 "$work/bin/$1"
}

# What apt-get installs lands in the state's list; Wine's loader and QEMU become programs that answer as the kernel would.
stand_in apt-get 'echo "apt-get $*" >>"$state/asked"
skip=false install=false
for argument in "$@"; do
    if $skip; then skip=false; continue; fi
    case $argument in
        -o | -t) skip=true ;;
        -*) ;;
        install) install=true ;;
        indextargets) echo bookworm-backports; exit 0 ;;
        *) if $install; then echo "$argument" >>"$state/installed"; fi ;;
    esac
done
if grep -qx "wine32:i386" "$state/installed" 2>/dev/null && [[ ! -e $state/usr/lib/wine/wine ]]; then
    mkdir -p "$state/usr/lib/wine"
    if [[ $(<"$state/kernel") == 32 ]]; then
        printf "#!/bin/sh\necho wine-8.0\n" >"$state/usr/lib/wine/wine"
    else
        printf "#!/bin/sh\necho \"\$0: Exec format error\" >&2\nexit 126\n" >"$state/usr/lib/wine/wine"
    fi
    chmod 755 "$state/usr/lib/wine/wine"
fi
if grep -qx qemu-user "$state/installed" 2>/dev/null; then
    printf "#!/bin/sh\nexit 0\n" >"$state/bin/qemu-i386"
    chmod 755 "$state/bin/qemu-i386"
fi'

stand_in dpkg-query 'echo "dpkg-query $*" >>"$state/asked"
[[ $1 == -W && $2 == -f ]] || { echo "dpkg-query: unexpected call: $*" >&2; exit 2; }
format=$3 status=0
shift 3
for package in "$@"; do
    if ! grep -qx "$package" "$state/installed" 2>/dev/null; then
        echo "dpkg-query: no packages found matching $package" >&2
        status=1
    elif [[ $format == *Status* ]]; then
        echo installed
    else
        printf "1:10.0.0"
    fi
done
exit $status'

stand_in dpkg 'echo "dpkg $*" >>"$state/asked"
case $1 in
    --add-architecture) ;;
    --compare-versions) exec /usr/bin/dpkg "$@" ;;
    -L)
        grep -qx "$2" "$state/installed" 2>/dev/null || { echo "dpkg-query: package '"'"'$2'"'"' is not installed" >&2; exit 1; }
        [[ $2 == wine32:i386 ]] && echo "$state/usr/lib/wine/wine" ;;
    *) echo "dpkg: unexpected call: $*" >&2; exit 2 ;;
esac'

stand_in locale '[[ $* == -a ]] && echo C && echo POSIX'
stand_in localedef 'echo "localedef $*" >>"$state/asked"'
stand_in sudo 'exec "$@"'

failures=0
check() {
    if ! grep -q -- "$2" "$work/state/asked"; then
        echo "On a kernel that runs ${kernel}-bit programs only, setup did not ask for: $1" >&2
        failures=$((failures + 1))
    fi
}

for kernel in 32 64; do
    rm -rf "$work/state"
    mkdir -p "$work/state/bin"
    echo "$kernel" >"$work/state/kernel"
    : >"$work/state/asked"
    if ! PATH=$work/state/bin:$work/bin:$PATH "$root/tools/setup" >"$work/output" 2>&1; then
        echo "Setup failed on a new machine whose kernel runs ${kernel}-bit programs only:" >&2
        cat "$work/output" >&2
        failures=$((failures + 1))
        continue
    fi
    check "Wine" "apt-get .*install .*wine32:i386"
    check "the i386 architecture" "dpkg --add-architecture i386"
    check "the Russian locale" "localedef -i ru_RU -f UTF-8 ru_RU.UTF-8"
    preloader=$work/state/usr/lib/wine/wine-preloader
    if [[ $kernel == 64 ]]; then
        check "QEMU" "apt-get .*install .*qemu-user"
        [[ -x $preloader ]] || { echo "Setup left no preloader for Wine's child processes." >&2; failures=$((failures + 1)); }
    elif grep -q "install .*qemu-user" "$work/state/asked" || [[ -e $preloader ]]; then
        echo "Setup put Wine under QEMU on a kernel that runs 32-bit programs." >&2
        failures=$((failures + 1))
    fi
done

if ((failures > 0)); then exit 1; fi
echo "Setup on a new machine: passed on kernels with and without 32-bit programs."
