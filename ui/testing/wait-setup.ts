import { configure } from '@testing-library/react';

// findBy and waitFor wait for a condition, not for a time: give them room on a machine that is
// building something else at the same time, where a lazy page or a first query can take seconds.
configure({ asyncUtilTimeout: 5000 });
