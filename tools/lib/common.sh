# Shared by the scripts in tools/.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$root/build

wine_loader() {
    dpkg -L wine32:i386 | grep '/lib/wine/wine$'
}

# The loader answers --version itself, before it starts anything, unless WINELOADERNOEXEC is set: then it takes the
# flag for a program to run, boots the prefix for it, and fails. So asked, it would answer no on a kernel that runs it
# and start Wine in the prefix before the run has it to itself.
kernel_runs_32_bit() {
    env -u WINELOADERNOEXEC "$(wine_loader)" --version >/dev/null 2>&1
}

# The C++ sources of the checkout, committed or not, each ended by a NUL.
list_sources() {
    (cd "$root" && find . -path ./build -prune -o \( -name '*.h' -o -name '*.cpp' \) -print0)
}
