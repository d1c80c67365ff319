import { useEffect, useState } from 'react';

// Narrower than Tailwind's md breakpoint: the sidebar becomes a sheet and side panels hide.
const NARROW_BELOW_PX = 768;

const isNarrow = () => window.innerWidth < NARROW_BELOW_PX;

export function useIsMobile(): boolean {
  const [isMobile, setIsMobile] = useState(isNarrow);
  useEffect(() => {
    const update = () => setIsMobile(isNarrow());
    window.addEventListener('resize', update);
    update();
    return () => window.removeEventListener('resize', update);
  }, []);
  return isMobile;
}
