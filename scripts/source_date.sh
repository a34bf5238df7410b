# Sourced by the build scripts: time stamps in what they build come from the last commit, so
# that two builds of the same commit are the same bit for bit (reproducible-builds.org). A
# SOURCE_DATE_EPOCH already set is kept.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$(dirname "${BASH_SOURCE[0]}")" log -1 --format=%ct 2>/dev/null || true)
fi
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then export SOURCE_DATE_EPOCH; else unset SOURCE_DATE_EPOCH; fi
