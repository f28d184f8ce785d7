# Installs the Debian packages the build, the game and the tests need,
# when any is missing. Sourced by play.sh and test.sh.
AMBREVALE_PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libx11-dev libpugixml-dev zlib1g-dev libpixman-1-dev libpng-dev libfontconfig-dev libfreetype-dev fonts-noto-cjk
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev librsvg2-bin lame
  clang libclang-rt-14-dev clang-format
  xvfb xdotool
)

ambrevale_install_deps() {
  local missing=()
  for p in "${AMBREVALE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

ambrevale_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 4)
  echo "$n"
}
