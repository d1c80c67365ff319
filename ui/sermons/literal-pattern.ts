// Text the reader typed or the content wrote, matched as itself: "(" or "." mean no more than that.
export function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}
