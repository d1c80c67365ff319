import { useLocation, useNavigate, useRouteError } from 'react-router';
import { ErrorPage } from './error-page';

// The root route's error element: an unknown path, a page whose code failed to load, or a page
// that failed to render.
export function RouteErrorPage() {
  const error = useRouteError();
  const navigate = useNavigate();
  const location = useLocation();
  const retry = () => void navigate(location.pathname + location.search, { replace: true });
  return <ErrorPage error={error} reset={retry} navigateTo={(path) => void navigate(path)} />;
}
