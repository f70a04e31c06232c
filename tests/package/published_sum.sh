# Sourced by the package tests. check_published_sum FILE: dist/SHA256SUMS, which scripts/package
# writes beside what it made, names FILE once, and FILE's bytes have that sum.
check_published_sum() {
  local file=$1 sums line
  sums="$(dirname "$file")/SHA256SUMS"
  [ -f "$sums" ] || { echo "FAIL: no $sums beside $(basename "$file")" >&2; return 1; }
  line=$(awk -v name="$(basename "$file")" '$2 == name || $2 == "*" name' "$sums")
  [ "$(printf '%s' "$line" | grep -c .)" -eq 1 ] \
    || { echo "FAIL: $sums names $(basename "$file") $(printf '%s' "$line" | grep -c .) times" >&2; return 1; }
  (cd "$(dirname "$file")" && printf '%s\n' "$line" | sha256sum --check --quiet --strict) \
    || { echo "FAIL: $(basename "$file") does not have the sum $sums gives" >&2; return 1; }
}
