import { Component, type ErrorInfo, type ReactNode } from 'react';
import { ErrorPage } from './error-page';

interface State {
  readonly failed: boolean;
  readonly error?: unknown;
  readonly componentStack?: string;
}

// Outside the router: its buttons load the page afresh at the chosen path.
const reloadAt = (path: string) => window.location.assign(path);

export class AppErrorBoundary extends Component<{ children: ReactNode }, State> {
  override state: State = { failed: false };

  static getDerivedStateFromError(error: unknown): State {
    return { failed: true, error };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error('The interface failed to render:', error);
    this.setState({ componentStack: info.componentStack ?? undefined });
  }

  private readonly reset = () => this.setState({ failed: false, error: undefined, componentStack: undefined });

  override render() {
    if (!this.state.failed) return this.props.children;
    return (
      <ErrorPage
        error={this.state.error}
        componentStack={this.state.componentStack}
        reset={this.reset}
        navigateTo={reloadAt}
      />
    );
  }
}
