// The picture of the start-up loader: the logo turning once every two seconds.
export function TurningLogo({ size }: { size: number }) {
  return (
    <img
      src="/images/loader.svg"
      alt="Logo PTOBRENN"
      width={size}
      height={size}
      className="animate-turn rounded-[20%]"
      style={{ width: size, height: size }}
    />
  );
}
