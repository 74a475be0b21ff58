# Writes the data file's setting beside it: the password it was packed with and its SHA-256, by
# which the game tells a damaged data file from the one it was made with.
# Run with -DDATA= -DPASSWORD= -DOUT=.
file(SHA256 "${DATA}" digest)
file(WRITE "${OUT}.part" "[data]\npassword = ${PASSWORD}\nsha256 = ${digest}\n")
file(RENAME "${OUT}.part" "${OUT}")
