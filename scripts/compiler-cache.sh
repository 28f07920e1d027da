# Sourced by build.sh and sanitize.sh: how ccache (when present) is used, so
# that a clone in another folder (CI's fresh clone) takes what the builds of
# this machine's other clones left in the cache.
# Paths below the checkout are hashed relative to it.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
# The working directory is not hashed even where debug information names it
# (the sanitizers' line tables): their reports still name the right files.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# ccache's inode cache stays at ccache's default (off since 4.7.5, where it
# made processes hang): it saved only the hashing of each unit's precompiled
# header on a build that finds nothing in the cache.
# The targets compile with precompiled headers; the cache may reuse their
# results only when told to trust the header's build time and macros.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
