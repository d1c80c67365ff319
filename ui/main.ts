// The interface mounts into #root here; until it exists the page shows only its static loader.
export {};
