# Sourced by the scripts that make what is handed out. From the clone's git
# history, for the commit checked out:
#   MORVANE_VERSION    the tag if there is one ("v1.2", or "v1.2-3-gabc1234"
#                      past it), else the commit's date and short hash
#                      ("2026.12.15-a8804c4");
#   SOURCE_DATE_EPOCH  the commit's time: every time stamp of the archives,
#                      and the one compilers and linkers take for "now".
# Both depend on the commit alone, so any clone of it gives the same bytes.
# Both given beforehand, they are kept: two commits that differ only in how
# they build then show whether they make the same bytes.
version_desde_git() {
  local raiz=$1
  [ -n "${MORVANE_VERSION:-}" ] && [ -n "${SOURCE_DATE_EPOCH:-}" ] && { export MORVANE_VERSION SOURCE_DATE_EPOCH; return 0; }
  git -C "$raiz" rev-parse --verify -q HEAD >/dev/null ||
    { echo "$raiz: not a git clone with a commit; the version comes from git" >&2; return 1; }
  SOURCE_DATE_EPOCH=$(git -C "$raiz" log -1 --format=%ct)
  MORVANE_VERSION=$(git -C "$raiz" describe --tags 2>/dev/null) ||
    MORVANE_VERSION="$(TZ=UTC git -C "$raiz" log -1 --date=format-local:%Y.%m.%d --format=%cd)-$(git -C "$raiz" rev-parse --short=7 HEAD)"
  export SOURCE_DATE_EPOCH MORVANE_VERSION
}

# Gives FILE (and, for a folder, everything under it) the commit's time and
# plain modes, so an archive of it depends on the contents alone.
normalizar() {
  find "$1" -type d -exec chmod 0755 {} + -o -type f -perm -u+x -exec chmod 0755 {} + -o -type f -exec chmod 0644 {} +
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}
