import { AssembliesPage } from '../assemblies/assemblies-page';

export default AssembliesPage;
