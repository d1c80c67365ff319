// Whether a typed sermon number names more sermons than the list holds: it reads the leading
// digits only, so "12a" counts as 12 and text without a leading digit is never beyond.
export function isBeyondTotal(typed: string, total: number): boolean {
  const digits = /^\d+/.exec(typed);
  return digits !== null && Number.parseInt(digits[0], 10) > total;
}
