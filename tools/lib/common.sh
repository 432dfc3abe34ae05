# Shared by the scripts in tools/.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$root/build

wine_loader() {
    dpkg -L wine32:i386 | grep '/lib/wine/wine$'
}

kernel_runs_32_bit() {
    WINELOADERNOEXEC=1 "$(wine_loader)" --version >/dev/null 2>&1
}

# The C++ sources of the checkout, committed or not, each ended by a NUL.
list_sources() {
    (cd "$root" && find . -path ./build -prune -o \( -name '*.h' -o -name '*.cpp' \) -print0)
}
