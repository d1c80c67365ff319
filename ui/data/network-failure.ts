import { reasonOf } from '../host/download-events';

/**
 * A failure on the road through the network, such as a database that is not on this machine and
 * could not be downloaded. Trying again later may mend it, unlike a missing row, a broken record
 * or a failing statement, which give the same answer however often they are asked.
 */
export class NetworkFailure extends Error {
  override readonly name = 'NetworkFailure';

  /** @param reason what went wrong on the road, as the host or the network said it */
  constructor(
    message: string,
    readonly reason: string = message,
  ) {
    super(message);
  }
}

export function isNetworkFailure(error: unknown): error is NetworkFailure {
  return error instanceof NetworkFailure;
}

/** Why a query failed, in the words of whoever failed it: the host, the network or the page. */
export function failureReason(error: unknown): string {
  return isNetworkFailure(error) ? error.reason : reasonOf(error);
}
