# Writes na_sweep.txt: sixteen probes of six arrays of the ALL expression set
# (Debian r-bioc-all), with the cells users' R tables bring in place of some
# values: NA, NaN, Inf, -Inf, 1e39 and -1e39 (beyond single precision), empty
# cells, a word, and a cell with an unpaired double quote. R's write.table
# with row names writes a heading one field shorter than the rows.
# Run: Rscript tests/data/make-na-sweep.R (from the source folder). Tests never run R.
suppressMessages(library(ALL))
data(ALL)
v <- round(exprs(ALL)[1:16, 1:6], 3)
colnames(v) <- paste0("ALL_", colnames(v))
m <- matrix(as.character(v), nrow(v), dimnames = dimnames(v))
put <- function(r, c, text) m[r, c] <<- text
put(2, 2, "NA")
put(3, 3, "NaN")
put(4, 1, "Inf")
put(5, 4, "-Inf")
put(6, 5, "1e+39")
put(7, 6, "-1e+39")
put(8, 2, "")
put(9, 3, "high")
put(10, 4, "\"7.5")          # an unpaired quote: a splitter that honours quotes must not swallow the line
put(11, 1, "NA"); put(11, 2, "NaN"); put(11, 3, "Inf"); put(11, 5, "")
put(12, 1, "NA"); put(12, 2, "NaN"); put(12, 3, "Inf"); put(12, 4, "-Inf"); put(12, 5, "")  # one value left
put(13, 1, "NA"); put(13, 2, "NaN"); put(13, 3, "Inf"); put(13, 4, "-Inf"); put(13, 5, ""); put(13, 6, "n/a")  # none left
put(15, 1, "NA"); put(15, 6, "NA")
write.table(m, "tests/data/na_sweep.txt", sep = "\t", quote = FALSE)
