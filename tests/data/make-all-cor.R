# Writes all_cor.txt: probes 1 to 1000 of arrays 1 to 3 of the ALL expression
# set (Debian r-bioc-all), with every 10th probe of array 2 written as NA, and
# prints the complete-case correlations that the tests expect.
# Run: Rscript tests/data/make-all-cor.R (from the source folder). Tests never run R.
suppressMessages(library(ALL))
data(ALL)
x <- exprs(ALL)[1:1000, 1:3]
x[seq(10, 1000, by = 10), 2] <- NA
write.table(x, "tests/data/all_cor.txt", sep = "\t", quote = FALSE)
cat(sprintf("%.6f", c(cor(x[, 1], x[, 2], use = "complete.obs"),
                      cor(x[, 1], x[, 3], use = "complete.obs"),
                      cor(x[, 2], x[, 3], use = "complete.obs"))), "\n")
y <- x; y[is.na(y)] <- 0
cat("NA read as 0:", sprintf("%.6f", cor(y[, 1], y[, 2])), "\n")
