/**
 * A failure on the road through the network, such as a database that is not on this machine and
 * could not be downloaded. Trying again later may mend it, unlike a missing row, a broken record
 * or a failing statement, which give the same answer however often they are asked.
 */
export class NetworkFailure extends Error {
  override readonly name = 'NetworkFailure';
}

export function isNetworkFailure(error: unknown): error is NetworkFailure {
  return error instanceof NetworkFailure;
}
