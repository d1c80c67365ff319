// jsdom's Blob has no arrayBuffer(); its FileReader does read one.
function bytesOf(blob: Blob): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
    reader.onerror = () => reject(reader.error);
    reader.readAsArrayBuffer(blob);
  });
}

// The page's in-memory object addresses (absent from jsdom): each address leads back to its Blob.
export function stubObjectUrls() {
  const blobs = new Map<string, Blob>();
  const saved = (['createObjectURL', 'revokeObjectURL'] as const).map(
    (name) => [name, Object.getOwnPropertyDescriptor(URL, name)] as const,
  );
  URL.createObjectURL = (object: Blob | MediaSource) => {
    const url = `blob:fake/${blobs.size + 1}`;
    blobs.set(url, object as Blob);
    return url;
  };
  URL.revokeObjectURL = (url: string) => void blobs.delete(url);
  return {
    blobAt: (url: string): Blob | undefined => blobs.get(url),
    async bytesAt(url: string): Promise<Uint8Array> {
      const blob = blobs.get(url);
      if (!blob) throw new Error(`No object address ${url}`);
      return bytesOf(blob);
    },
    // Put back as they were, absent included.
    restore() {
      for (const [name, descriptor] of saved) {
        if (descriptor) Object.defineProperty(URL, name, descriptor);
        else Reflect.deleteProperty(URL, name);
      }
    },
  };
}
