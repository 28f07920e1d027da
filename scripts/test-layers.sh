# Sourced by test.sh and sanitize.sh: in the test command every test folder
# is built and run once, the lower layers' under the sanitizers (sanitize.sh,
# their own build folder), the others in the plain build.
SANITIZED_TEST_LAYERS=(platform model proposal_dto services proposal sync reportservice)
PLAIN_TEST_LAYERS=(components shell screens reportbrowser scripts)
