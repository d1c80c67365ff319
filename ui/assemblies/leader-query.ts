import { queryOptions } from '@tanstack/react-query';
import { findByColumn } from '../data/find-by-column';
import { TABLE_NAMES } from '../data/table-names';

export interface Brother {
  readonly id: number;
  readonly full_name: string;
  readonly phone: string | null;
}

interface Leadership {
  readonly id: number;
  readonly assembly_id: number;
  readonly brother_id: number | null;
  readonly brother: Brother | null;
}

/**
 * The leader of an assembly: the brother named by its newest `heads` row. An assembly without a
 * `heads` row fails with the not-found error; one whose brother is missing answers null.
 */
export async function fetchLeader(code: string, assemblyId: number): Promise<Brother | null> {
  const leadership = await findByColumn<Leadership & Record<string, unknown>>(
    TABLE_NAMES.heads,
    code,
    true,
    { column: 'assembly_id', value: assemblyId },
    [{ table: TABLE_NAMES.brothers, type: 'BelongsTo' }],
  );
  return leadership.brother;
}

export function leaderQueryOptions(code: string, assemblyId: number) {
  return queryOptions({
    queryKey: ['heads', code, assemblyId],
    queryFn: () => fetchLeader(code, assemblyId),
  });
}
