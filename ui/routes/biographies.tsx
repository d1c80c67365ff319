import { BiographyPage } from '../biography/biography-page';

export default BiographyPage;
