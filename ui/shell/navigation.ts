import { AudioLines, Book, House, Image, ChartPie, User, Video, type LucideIcon } from 'lucide-react';

export interface NavigationItem {
  readonly labelKey: string;
  readonly route: string;
  readonly icon: LucideIcon;
}

// One list, in this order, for the sidebar and the header.
export const NAVIGATION_ITEMS: readonly NavigationItem[] = [
  { labelKey: 'home.home', route: '/landing', icon: House },
  { labelKey: 'home.biography', route: '/biographies', icon: User },
  { labelKey: 'home.sermon', route: '/sermons', icon: Book },
  { labelKey: 'home.church', route: '/assemblees', icon: ChartPie },
  { labelKey: 'home.hymns', route: '/hymns', icon: AudioLines },
  { labelKey: 'home.photos', route: '/photos', icon: Image },
  { labelKey: 'home.videos', route: '/videos', icon: Video },
];
